#pragma once

#include <QObject>
#include <QTemporaryDir>

class FakeWebInterface;

// Base of the designer test cases: the designer's resources are registered
// once, and every test function runs with a new temporary folder as the
// program folder. A case with more to set up calls these from its own slots.
class DesignerTestCase : public QObject
{
    Q_OBJECT
protected slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    QTemporaryDir *m_dir = nullptr;
};

// The same with a fake controller web interface that wants the login
// "admin"/"geheim" and then the session "abc123".
class DesignerWebTestCase : public DesignerTestCase
{
    Q_OBJECT
protected slots:
    void init();
    void cleanup();

protected:
    FakeWebInterface *m_web = nullptr;
};
