/*
 * Feeds small XML documents to both BoundedXml::depthWithin overloads and compares the answers
 * with a fixed expectation. The data function fills the table, and Qt Test runs depthWithin once
 * for each of its rows.
 */
#include "boundedxml.h"

#include <QtTest>

// The depth check answers the same for a text as for its bytes, which only
// the full reader looks at, and the expected answer for a limit of 3.
class TestBoundedXml : public QObject
{
    Q_OBJECT
private slots:
    void depthWithin_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("within");
        QTest::newRow("at the limit") << "<!DOCTYPE d>\n<a><b><c>t</c></b><b/></a>\n" << true;
        QTest::newRow("empty element over the limit") << "<a><b><c><d/></c></b></a>" << false;
        QTest::newRow("element over the limit") << "<a><b><c><d>x</d></c></b></a>" << false;
        QTest::newRow("siblings stay within") << "<a><b><c/><c/><c></c></b><b><c/></b></a>" << true;
        // The brackets and slashes inside quotes must neither end a tag nor close an element: a, b
        // and c still reach exactly 3.
        QTest::newRow("quoted markup in attributes") << "<a x=\"</a>\" y='/>'><b z=\">\"><c/></b></a>" << true;
        QTest::newRow("quoted slash then too deep") << "<a x=\"/\" y=\"&lt;/a>\"><b><c><d/></c></b></a>" << false;
        QTest::newRow("declaration and instruction") << "<?xml version=\"1.0\"?><a><?p <b><c><d>?><b/></a>" << true;
        QTest::newRow("comment with tags") << "<a><!-- <b><c><d> --><b/></a>" << true;
        QTest::newRow("too deep after a comment") << "<a><!-- x --><b><c><d/></c></b></a>" << false;
        QTest::newRow("CDATA with tags") << "<a><![CDATA[<b><c><d>]]></a>" << true;
        QTest::newRow("internal subset") << "<!DOCTYPE a [<!ENTITY e \"x\">]><a><b><c/></b></a>" << true;
        // The reader stops with an error at the mismatched end tag x, at depth 1, before it meets
        // the deeper elements, so the document counts as within.
        QTest::newRow("broken before the depth") << "<a></x><b><c><d/></c></b></a>" << true;
        QTest::newRow("end tags before starts") << "</a></a><a><b><c><d/></c></b></a>" << true;
        QTest::newRow("unclosed tag") << "<a><b" << true;
        QTest::newRow("lone bracket at the end") << "<a><b><c>x<" << true;
    }

    void depthWithin()
    {
        QFETCH(QString, document);
        QFETCH(bool, within);
        QCOMPARE(BoundedXml::depthWithin(document.toUtf8(), 3), within);
        // The plain scan may settle this one; when it gives up, the stream reader decides as it
        // did for the bytes.
        QCOMPARE(BoundedXml::depthWithin(document, 3), within);
    }
};

QTEST_APPLESS_MAIN(TestBoundedXml)
#include "tst_boundedxml.moc"
