/*
 * Tests modules and their ports together with the XML helpers they are stored through. The port
 * cases build a Module, add ports and check the derived key, type name and placeholder texts. The
 * save and load cases go through a QDomDocument: save() writes a module element, findElement()
 * picks out its fields, and loadPorts() rebuilds the ports in the same order. The last two cases
 * pin down the lookup and writing helpers on their own.
 */
#include "modules.h"
#include "xmlutil.h"

#include <QtTest>

using pagemodel::Port;

class TestModules : public QObject
{
    Q_OBJECT
private slots:
    void portKeys_data();
    void portKeys();
    void unknownTexts();
    void saveAndLoadKeepOrder();
    void loadMissingFields();
    void findNodeByTag();
    void appendElementTexts();
};

void TestModules::portKeys_data()
{
    QTest::addColumn<QString>("moduleId");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typeName");
    // With the exact id IN or OUT the number selects a block counted from 1 and the port in the
    // key is 0: IN with number 4 gives ITM_IN5_OUT0.
    QTest::newRow("virtual input block 5") << "IN" << 4 << 0 << "ITM_IN5_OUT0" << "Output";
    QTest::newRow("virtual output block 3") << "OUT" << 2 << 3 << "ITM_OUT3_IN0" << "ADC Input";
    QTest::newRow("first virtual input") << "IN" << 0 << 0 << "ITM_IN1_OUT0" << "Output";
    // For other ids the number is used as it stands, and the type picks the direction: 0 and 2
    // give OUT, 1 gives IN, so B7 with 3 and type 1 is ITM_B7_IN3.
    QTest::newRow("bus input") << "B7" << 3 << 1 << "ITM_B7_IN3" << "Input";
    QTest::newRow("bus analog output") << "B7" << 0 << 2 << "ITM_B7_OUT0" << "ADC Output";
    // A type outside 0 to 3 leaves the direction out of the key instead of failing.
    QTest::newRow("unknown type") << "B7" << 3 << 7 << "ITM_B7_3" << "Unknown Type";
    QTest::newRow("negative type") << "B7" << 3 << -1 << "ITM_B7_3" << "Unknown Type";
    QTest::newRow("lower-case out is a bus module") << "out" << 2 << 0 << "ITM_out_OUT2" << "Output";
    QTest::newRow("IN with a blank is a bus module") << "IN " << 2 << 1 << "ITM_IN _IN2" << "Input";
}

void TestModules::portKeys()
{
    QFETCH(QString, moduleId);
    QFETCH(int, number);
    QFETCH(int, type);
    Module module("M", moduleId, moduleId, 3, "R");
    Port *port = module.addPort("P", number, type, "S");
    QFETCH(QString, key);
    QFETCH(QString, typeName);
    QCOMPARE(port->key(), key);
    QCOMPARE(port->typeName(), typeName);
}

void TestModules::unknownTexts()
{
    Module module("", "B1", "MULTI", 4, "");
    QCOMPARE(module.name(), QString("???"));
    QCOMPARE(module.room(), QString("???"));
    Port *port = module.addPort("", 0, 0, "");
    QCOMPARE(port->name(), QString("???"));
    QCOMPARE(port->subsection(), QString("???"));
    QCOMPARE(port->displayName(), QString("???.???"));
    QCOMPARE(port->parent(), &module);
    QCOMPARE(port->module(), &module);

    // Pointing the guard at a port of the inner module makes it turn null when that module leaves
    // its block.
    QPointer<Port> guard(port);
    { Module gone("a", "b", "c", 1, "d"); guard = gone.addPort("x", 0, 0, "y"); }
    QVERIFY(guard.isNull()); // ports go with their module
}

void TestModules::saveAndLoadKeepOrder()
{
    // The literal is split because the c of che would otherwise be read as a further hex digit of
    // the escape before it.
    Module module(QString::fromUtf8("K\xc3\xbc" "che"), "B7", "BUS-MULTI", 12, "EG");
    // The numbers run 2, 0, 1, so ports sorted by number on the way would fail the comparison
    // below.
    module.addPort("Licht", 2, 0, "A");
    module.addPort("Taster", 0, 1, "B");
    module.addPort("Temp", 1, 3, "C");

    QDomDocument doc;
    QDomElement root = doc.createElement("modules");
    doc.appendChild(root);
    module.save(doc, root);

    const QDomElement element = root.firstChildElement("module");
    QStringList tags;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        tags << e.tagName();
    QCOMPARE(tags, QStringList({"busid", "id", "name", "room", "type", "ports"}));
    QStringList portTags;
    const QDomElement first = element.firstChildElement("ports").firstChildElement("port");
    for (QDomElement e = first.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        portTags << e.tagName() + "=" + e.text();
    QCOMPARE(portTags, QStringList({"name=Licht", "port=2", "subsection=A", "type=0"}));

    // Read back as the designer's window does, through a text round trip.
    QDomDocument again;
    QVERIFY(again.setContent(doc.toString(1)));
    const QDomNodeList fields = again.documentElement().firstChildElement("module").childNodes();
    Module copy(findElement(fields, "name").text(), findElement(fields, "id").text(),
                findElement(fields, "type").text(), findElement(fields, "busid").text().toInt(),
                findElement(fields, "room").text());
    copy.loadPorts(findElement(fields, "ports").childNodes());
    QCOMPARE(copy.name(), module.name());
    QCOMPARE(copy.busid(), 12);
    QCOMPARE(copy.ports().size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(copy.ports().at(i)->name(), module.ports().at(i)->name());
        QCOMPARE(copy.ports().at(i)->key(), module.ports().at(i)->key());
        QCOMPARE(copy.ports().at(i)->subsection(), module.ports().at(i)->subsection());
    }
}

void TestModules::loadMissingFields()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QString("<ports><port><port>4</port></port>"
                                   "<port><name>A</name><type>x</type><port>1x</port></port>"
                                   "<other><type>3</type></other></ports>")));
    Module module("M", "B1", "T", 1, "R");
    module.loadPorts(doc.documentElement().childNodes());
    QCOMPARE(module.ports().size(), 3); // every node is a port, whatever its tag
    QCOMPARE(module.ports().at(0)->name(), QString("???"));
    QCOMPARE(module.ports().at(0)->type(), 0);
    QCOMPARE(module.ports().at(0)->number(), 4);
    QCOMPARE(module.ports().at(1)->type(), 0);
    QCOMPARE(module.ports().at(1)->number(), 0);
    QCOMPARE(module.ports().at(2)->type(), 3);
}

void TestModules::findNodeByTag()
{
    QDomDocument doc;
    // Text and comment nodes must be passed over; tags match by case, and of two equal tags the
    // first wins.
    QVERIFY(doc.setContent(QString("<c>text<!--x--><Name>N</Name><name>1</name><name>2</name></c>")));
    const QDomNodeList nodes = doc.documentElement().childNodes();
    QCOMPARE(findNode(nodes, "name").toElement().text(), QString("1"));
    QCOMPARE(findElement(nodes, "Name").text(), QString("N"));
    QVERIFY(findNode(nodes, "NAME").isNull());
    QVERIFY(findElement(nodes, "missing").isNull());
    // A null element yields an empty text and 0, which lets callers chain text() and toInt()
    // without testing for a missing field.
    QCOMPARE(findElement(nodes, "missing").text(), QString());
    QCOMPARE(findElement(nodes, "missing").text().toInt(), 0);
}

void TestModules::appendElementTexts()
{
    QDomDocument doc;
    QDomElement root = doc.createElement("r");
    doc.appendChild(root);
    // A null string writes no text node, so the element can serve as a container; an empty one
    // writes an empty text node, which prints as an open and close tag instead of a bare one.
    QDomElement container = appendElement(doc, root, "null", QString());
    QDomElement empty = appendElement(doc, root, "empty", QString(""));
    appendElement(doc, root, "minus", -1);
    appendElement(doc, root, "bare", QString());
    appendElement(doc, container, "child", "x");
    QCOMPARE(empty.childNodes().count(), 1);
    QVERIFY(empty.firstChild().isText());
    QCOMPARE(container.childNodes().count(), 1); // only the child element
    QCOMPARE(doc.toString(-1), QString("<r><null><child>x</child></null><empty></empty><minus>-1</minus><bare/></r>"));
}

QTEST_GUILESS_MAIN(TestModules)
#include "tst_modules.moc"
