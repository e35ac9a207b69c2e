#include <QtTest>

// Placeholder until this area's tests land.
class Tst_templates : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_templates)
#include "tst_templates.moc"
