/*
 * Gives each designer test function a program folder of its own and, in the web cases, a running
 * fake controller. The web versions wrap the base ones: the folder is set up first and removed
 * last, after the server is gone.
 */
#include "designertestcase.h"

#include "designerapp.h"
#include "fakecontroller.h"
#include "picturefolders.h"

#include <QtTest>

void DesignerTestCase::initTestCase()
{
    initDesignerResources();
}

void DesignerTestCase::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    PictureFolders::setProgramDir(m_dir->path());
}

void DesignerTestCase::cleanup()
{
    PictureFolders::setProgramDir(QString());
    delete m_dir;
    m_dir = nullptr;
}

void DesignerWebTestCase::init()
{
    DesignerTestCase::init();
    m_web = new FakeWebInterface;
    QVERIFY(m_web->start());
    m_web->setLogin(QStringLiteral("admin"), QStringLiteral("geheim"), QStringLiteral("abc123"));
    m_web->setRequireSession(true);
}

void DesignerWebTestCase::cleanup()
{
    delete m_web;
    m_web = nullptr;
    DesignerTestCase::cleanup();
}
