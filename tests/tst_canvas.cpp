#include <QtTest>

// Placeholder until this area's tests land.
class Tst_canvas : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_canvas)
#include "tst_canvas.moc"
