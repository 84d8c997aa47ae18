#include <QtTest>
class TestInertialWidgets : public QObject { Q_OBJECT };
QTEST_MAIN(TestInertialWidgets)
#include "tst_inertial_widgets.moc"
