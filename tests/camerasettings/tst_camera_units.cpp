// Parts of the camera settings that need no Controller: the change-recording
// table, the global flash table, the cell editors, the pictures, the bus
// receiver and the plug-in entry.
#include "CameraSettingsDlg.h"
#include "CameraSettingsModule.h"
#include "CameraSettingsMessagereceiver.h"
#include "CameraTableColumns.h"
#include "CameraTableDelegates.h"
#include "CameraWdg.h"
#include "ChangeTrackingStandardItemModel.h"
#include "GlobalFlashIntensityCalculator.h"
#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "ModuleTypes.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// A camera table with the given maxima and flash values.
void fillFlash(QStandardItemModel &m, const QList<int> &maxima, const QList<int> &flash)
{
    // Clearing the rows first drops any values left from an earlier fill. The column count is set
    // before the rows so every new row gets all col_count cells. flash.value(r) gives 0 for rows
    // past the end of a shorter flash list, so fillFlash(m, {255}, {}) yields one dark camera.
    m.setRowCount(0);
    m.setColumnCount(col_count);
    m.setRowCount(maxima.size());
    for (int r = 0; r < maxima.size(); ++r) {
        m.setData(m.index(r, col_maxFlash), maxima.at(r));
        m.setData(m.index(r, col_flashIntensity), flash.value(r));
    }
}

// Paints one cell of the delegate into a 60 by 20 image pre-filled with opaque white, using the
// application palette. The pixels then show whether the delegate drew anything at all and whether
// two cells were drawn differently.
QImage render(QAbstractItemDelegate *delegate, const QModelIndex &index)
{
    QImage img(60, 20, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 20);
    option.palette = QApplication::palette();
    delegate->paint(&p, option, index);
    return img;
}

// Returns true only when every pixel equals opaque white, which is exactly the background render()
// lays down. An image with no pixels also counts as all white.
bool allWhite(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

// Each slot with a _data twin runs once per row that the twin adds, and reads that row's columns
// with QFETCH under the same names.
class TestCameraUnits : public QObject
{
    Q_OBJECT
private slots:
    void changeRecording();
    void flashTable_data();
    void flashTable();
    void sliderPosition_data();
    void sliderPosition();
    void writingAPosition();
    void pictures_data();
    void pictures();
    void sliderSteps_data();
    void sliderSteps();
    void flashAndSyncEditors();
    void reflexCellPainting();
    void busReceiver_data();
    void busReceiver();
    void moduleElements();
    void pluginEntry();
};

void TestCameraUnits::changeRecording()
{
    // A fresh model starts with recording on, so the setData just below is marked without further
    // setup. Only the written cell is marked, not the other row or the other column.
    ChangeTrackingStandardItemModel m(2, col_count);
    QVERIFY(m.isChangeRecordingActive());
    m.setData(m.index(0, col_flashIntensity), 5);
    QVERIFY(m.isChanged(0, col_flashIntensity));
    QVERIFY(!m.isChanged(1, col_flashIntensity));
    QVERIFY(!m.isChanged(0, col_maxFlash));

    // The same value again still counts as written.
    m.resetChanges();
    // resetChanges clears every mark, so the next write is judged on its own. Writing 5 over 5
    // shows that marking does not compare the old and new values.
    QVERIFY(!m.isChanged(0, col_flashIntensity));
    m.setData(m.index(0, col_flashIntensity), 5);
    QVERIFY(m.isChanged(0, col_flashIntensity));

    // Writes while recording is off land in the table but are not marked.
    m.resetChanges();
    // With recording off the value still lands, as the check below reads it back, but the cell
    // stays unmarked. Recording is switched back on before the alignment test, so that result
    // cannot come from recording being off.
    m.setChangeRecordingActive(false);
    m.setData(m.index(1, col_syncGroup), QStringLiteral("Channel 2"));
    QCOMPARE(m.index(1, col_syncGroup).data().toString(), QStringLiteral("Channel 2"));
    QVERIFY(!m.isChanged(1, col_syncGroup));
    m.setChangeRecordingActive(true);

    // Items written directly (alignment) are not recorded.
    m.item(1, col_syncGroup)->setTextAlignment(Qt::AlignCenter);
    // Changing an item in place through item() bypasses the marking done on setData, while
    // markChanged sets a mark without any write.
    QVERIFY(!m.isChanged(1, col_syncGroup));
    m.markChanged(1, col_cascade);
    QVERIFY(m.isChanged(1, col_cascade));
}

// Each row pairs a camera maximum and a slider position with the expected flash value. The top
// position 200 gives 254 for a maximum of 255 but 100 for a maximum of 100. Small maxima stay at 0
// for low positions: a maximum of 1 is still 0 at 100 and turns 1 only at 101.
void TestCameraUnits::flashTable_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("flash");
    QTest::newRow("255 at 0") << 255 << 0 << 0;
    QTest::newRow("255 at 1") << 255 << 1 << 1;
    QTest::newRow("255 at 100") << 255 << 100 << 127;
    QTest::newRow("255 at 200") << 255 << 200 << 254;
    QTest::newRow("100 at 200") << 100 << 200 << 100;
    QTest::newRow("100 at 199") << 100 << 199 << 99;
    QTest::newRow("100 at 1") << 100 << 1 << 0;
    QTest::newRow("100 at 2") << 100 << 2 << 1;
    QTest::newRow("1 at 100") << 1 << 100 << 0;
    QTest::newRow("1 at 101") << 1 << 101 << 1;
}

void TestCameraUnits::flashTable()
{
    QFETCH(int, maximum);
    QFETCH(int, position);
    QFETCH(int, flash);
    QStandardItemModel m;
    fillFlash(m, {maximum}, {0});
    // The one-row table from fillFlash is enough for initValues. tableValue(position, 0) reads
    // camera row 0 and must agree with the static flashValue, which takes the maximum directly
    // without a model.
    GlobalFlashIntensityCalculator calc;
    calc.initValues(&m);
    QCOMPARE(calc.tableValue(position, 0), flash);
    QCOMPARE(GlobalFlashIntensityCalculator::flashValue(position, maximum), flash);
}

// getSliderPosition looks for a position whose table values equal every camera's current flash.
// With maximum 10 and flash 5 the expected answer is 91, the lowest matching position. Flash 255
// on a maximum of 255 is never reached because the top is 254, so the answer is -1. Flashes 50 and
// 130 on maxima 100 and 255 fit no single position, also -1. No cameras, or all flashes 0, give
// position 0.
void TestCameraUnits::sliderPosition_data()
{
    QTest::addColumn<QList<int>>("maxima");
    QTest::addColumn<QList<int>>("flash");
    QTest::addColumn<int>("position");
    QTest::newRow("two cameras at the top") << QList<int>{100, 255} << QList<int>{100, 254} << 200;
    QTest::newRow("no position reaches 255") << QList<int>{100, 255} << QList<int>{100, 255} << -1;
    QTest::newRow("no cameras") << QList<int>{} << QList<int>{} << 0;
    QTest::newRow("all dark") << QList<int>{100, 255, 7} << QList<int>{0, 0, 0} << 0;
    QTest::newRow("maximum 1 switched on") << QList<int>{1} << QList<int>{1} << 101;
    QTest::newRow("lowest matching position") << QList<int>{10} << QList<int>{5} << 91;
    QTest::newRow("mixed cameras") << QList<int>{100, 255} << QList<int>{50, 127} << 100;
    QTest::newRow("one camera off the table") << QList<int>{100, 255} << QList<int>{50, 130} << -1;
}

void TestCameraUnits::sliderPosition()
{
    QFETCH(QList<int>, maxima);
    QFETCH(QList<int>, flash);
    QFETCH(int, position);
    QStandardItemModel m;
    fillFlash(m, maxima, flash);
    GlobalFlashIntensityCalculator calc;
    // The calculator is initialised from the same model it then searches, so its table reflects
    // these maxima.
    calc.initValues(&m);
    QCOMPARE(calc.getSliderPosition(&m), position);
}

void TestCameraUnits::writingAPosition()
{
    ChangeTrackingStandardItemModel m(0, col_count);
    fillFlash(m, {100, 255, 0}, {1, 2, 3});
    // Marks are cleared after the fill, so the marks checked later come only from
    // setCamFlashValues.
    m.resetChanges();
    GlobalFlashIntensityCalculator calc;
    calc.initValues(&m);
    // Position 100 writes each row's table value: maximum 100 gives 50, maximum 255 gives 127 and
    // maximum 0 gives 0. These replace the fill values 1, 2 and 3, so rows 0 and 2 are marked as
    // written.
    calc.setCamFlashValues(100, &m);
    QCOMPARE(m.index(0, col_flashIntensity).data().toInt(), 50);
    QCOMPARE(m.index(1, col_flashIntensity).data().toInt(), 127);
    QCOMPARE(m.index(2, col_flashIntensity).data().toInt(), 0);
    QVERIFY(m.isChanged(0, col_flashIntensity) && m.isChanged(2, col_flashIntensity));
    // Beyond the top: the top.
    calc.setCamFlashValues(500, &m);
    // Position 500 lies past 200, and row 1 gets 254, the same value it gets at position 200.
    QCOMPARE(m.index(1, col_flashIntensity).data().toInt(), 254);

    // No cameras: nothing is written.
    ChangeTrackingStandardItemModel empty(0, col_count);
    // An empty model gives the calculator no rows. setCamFlashValues then writes nothing and adds
    // no rows, so the row count stays 0.
    GlobalFlashIntensityCalculator none;
    none.initValues(&empty);
    none.setCamFlashValues(120, &empty);
    QCOMPARE(empty.rowCount(), 0);
}

// cameraPictureName picks a picture from the code. The second byte selects the family, and for the
// 0x04 family the low byte selects a variant: 0x0401, 0x0402 and 0x0403 differ, while 0x0405
// repeats the picture of 0x0402. Codes with no mapping, including 0, give "unknown". The 0x10901
// row shows that bits above the second byte are ignored.
void TestCameraUnits::pictures_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("0x0100") << 0x0100 << "luxira1";
    QTest::newRow("0x02ff") << 0x02ff << "luxira2";
    QTest::newRow("0x0301") << 0x0301 << "luxira3";
    QTest::newRow("0x0401") << 0x0401 << "luxira_m_s0";
    QTest::newRow("0x0402") << 0x0402 << "luxira_m_s1";
    QTest::newRow("0x0403") << 0x0403 << "luxira_mc";
    QTest::newRow("0x0405") << 0x0405 << "luxira_m_s1";
    QTest::newRow("0x0500") << 0x0500 << "luxira_n1";
    QTest::newRow("0x0600") << 0x0600 << "luxira_n1";
    QTest::newRow("0x0700") << 0x0700 << "unknown";
    QTest::newRow("0x0801") << 0x0801 << "luxira_me";
    QTest::newRow("0x0901") << 0x0901 << "luxira5";
    QTest::newRow("0x0a02") << 0x0a02 << "luxira5_c";
    QTest::newRow("0x0b00") << 0x0b00 << "unknown";
    QTest::newRow("0") << 0 << "unknown";
    QTest::newRow("third byte ignored") << 0x10901 << "luxira5";
}

void TestCameraUnits::pictures()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(cameraPictureName(code), name);
    // Every picture is there and drawn.
    const QImage img(QStringLiteral(":/images/%1_transparent.png").arg(name));
    // Every name, "unknown" included, must have a resource ":/images/<name>_transparent.png" that
    // loads and is at least 120 by 90 pixels.
    QVERIFY2(!img.isNull(), qPrintable(name));
    QVERIFY(img.width() >= 120 && img.height() >= 90);
}

// getSliderSingleStep grows with the maximum: up to 10 the step is 1, 11 and 20 give 2, 30 gives
// 5, and 100 gives 10. Then 101 gives 20, 500 gives 50 and 501 gives 100. The rows sit on both
// sides of the 10, 100 and 500 boundaries.
void TestCameraUnits::sliderSteps_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("step");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("10") << 10 << 1;
    QTest::newRow("11") << 11 << 2;
    QTest::newRow("20") << 20 << 2;
    QTest::newRow("30") << 30 << 5;
    QTest::newRow("100") << 100 << 10;
    QTest::newRow("101") << 101 << 20;
    QTest::newRow("500") << 500 << 50;
    QTest::newRow("501") << 501 << 100;
}

void TestCameraUnits::sliderSteps()
{
    QFETCH(int, maximum);
    QFETCH(int, step);
    // The page is built with null pointers for all three arguments, which is enough for this step
    // calculation.
    CameraWdg page(nullptr, nullptr, nullptr);
    QCOMPARE(page.getSliderSingleStep(maximum), step);
}

void TestCameraUnits::flashAndSyncEditors()
{
    // Row 1 has a maximum of 0 and an empty sync group to probe the limits of the editors.
    ChangeTrackingStandardItemModel m(2, col_count);
    m.setData(m.index(0, col_maxFlash), 255);
    m.setData(m.index(0, col_flashIntensity), 40);
    m.setData(m.index(1, col_maxFlash), 0);
    m.setData(m.index(0, col_syncGroup), QStringLiteral("Channel 2"));
    m.setData(m.index(1, col_syncGroup), QString());
    // Marks are cleared here, so any mark seen later comes from the delegates alone.
    m.resetChanges();
    QWidget parent;
    QStyleOptionViewItem option;

    SpinBoxDelegate spin(nullptr);
    // Editors are parented to parent and also held by unique_ptr. Because parent is declared
    // earlier, each editor is destroyed before it.
    std::unique_ptr<QWidget> e0(spin.createEditor(&parent, option, m.index(0, col_flashIntensity)));
    auto *s0 = qobject_cast<QSpinBox *>(e0.get());
    QVERIFY(s0);
    spin.setEditorData(s0, m.index(0, col_flashIntensity));
    // The spin box maximum is taken from the row's col_maxFlash, 255 here and 0 for row 1.
    // setEditorData loads the stored value 40.
    QCOMPARE(s0->maximum(), 255);
    QCOMPARE(s0->value(), 40);
    s0->setValue(77);
    // setModelData writes through the model's setData, so the new value is both stored and marked.
    spin.setModelData(s0, &m, m.index(0, col_flashIntensity));
    QCOMPARE(m.index(0, col_flashIntensity).data().toInt(), 77);
    QVERIFY(m.isChanged(0, col_flashIntensity));
    std::unique_ptr<QWidget> e1(spin.createEditor(&parent, option, m.index(1, col_flashIntensity)));
    spin.setEditorData(e1.get(), m.index(1, col_flashIntensity));
    QCOMPARE(qobject_cast<QSpinBox *>(e1.get())->maximum(), 0);

    ComboBoxDelegate sync(nullptr);
    // A row with an empty sync group gets no combo box. A row with a group gets a list of three
    // channels, where index 2 is "Channel 3".
    QVERIFY(!sync.createEditor(&parent, option, m.index(1, col_syncGroup)));   // no sync group, no editor
    std::unique_ptr<QWidget> c(sync.createEditor(&parent, option, m.index(0, col_syncGroup)));
    auto *combo = qobject_cast<QComboBox *>(c.get());
    QVERIFY(combo);
    QCOMPARE(combo->count(), 3);
    sync.setEditorData(combo, m.index(0, col_syncGroup));
    QCOMPARE(combo->currentText(), QStringLiteral("Channel 2"));
    combo->setCurrentIndex(2);
    sync.setModelData(combo, &m, m.index(0, col_syncGroup));
    QCOMPARE(m.index(0, col_syncGroup).data().toString(), QStringLiteral("Channel 3"));

    // A list left without a choice writes nothing (an empty group is no channel).
    m.resetChanges();
    // Index -1 means no entry is chosen. setModelData then leaves both the stored value and the
    // change mark untouched.
    combo->setCurrentIndex(-1);
    sync.setModelData(combo, &m, m.index(0, col_syncGroup));
    QCOMPARE(m.index(0, col_syncGroup).data().toString(), QStringLiteral("Channel 3"));
    QVERIFY(!m.isChanged(0, col_syncGroup));

    // A camera mode cell without modes opens no editor.
    ComboCamModeDelegate modes(nullptr, nullptr);
    // The delegate is built with two null pointers. Row 1 holds nothing in col_cameraMode, and
    // createEditor returns null for it.
    QVERIFY(!modes.createEditor(&parent, option, m.index(1, col_cameraMode)));
}

void TestCameraUnits::reflexCellPainting()
{
    // Row 0 has static reflex suppression and row 1 does not, yet both hold true in
    // col_staticReflexSuppr. Row 1 therefore shows that col_hasStaticReflexSuppr decides over the
    // stored value.
    QStandardItemModel m(2, col_count);
    m.setData(m.index(0, col_hasStaticReflexSuppr), 1);
    m.setData(m.index(1, col_hasStaticReflexSuppr), 0);
    m.setData(m.index(0, col_staticReflexSuppr), true);
    m.setData(m.index(1, col_staticReflexSuppr), true);
    m.setData(m.index(0, col_dynReflexSuppr), false);
    CheckboxDelegate delegate(nullptr);
    delegate.setModel(&m);
    QWidget parent;
    // The checkbox cells open no editor widget.
    QVERIFY(!delegate.createEditor(&parent, QStyleOptionViewItem(), m.index(0, col_staticReflexSuppr)));

    // A checked and an unchecked cell of row 0 must both draw something and must differ from each
    // other.
    const QImage on = render(&delegate, m.index(0, col_staticReflexSuppr));
    const QImage off = render(&delegate, m.index(0, col_dynReflexSuppr));
    QVERIFY(!allWhite(on));
    QVERIFY(!allWhite(off));
    QVERIFY(on != off);
    // A camera without static reflex suppression: blank, whatever the value.
    QVERIFY(allWhite(render(&delegate, m.index(1, col_staticReflexSuppr))));
    // Row 1 holds no col_dynReflexSuppr value at all and stays blank as well.
    QVERIFY(allWhite(render(&delegate, m.index(1, col_dynReflexSuppr))));
}

void TestCameraUnits::busReceiver_data()
{
    // Only the exact, case-sensitive text ShowDynReflexSuppr turns the flag on. Lower case, a
    // trailing blank, the hide text and an empty text all leave it off.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("show");
    QTest::newRow("show") << QByteArray("ShowDynReflexSuppr") << true;
    QTest::newRow("hide") << QByteArray("HideDynReflexSuppr") << false;
    QTest::newRow("lower case") << QByteArray("showdynreflexsuppr") << false;
    QTest::newRow("trailing blank") << QByteArray("ShowDynReflexSuppr ") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestCameraUnits::busReceiver()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, show);
    BoxSpy boxes;
    IOManagerUdpTcp io(&boxes);
    BackendVersions versions;
    versions.protocol_version = VersionInfo(1, 21, 0);
    CameraSettingsDlg dlg(&io, nullptr, &versions);
    // The dialog starts with the flag off. Setting it to the opposite of the expected result
    // before sending proves the message itself sets it either way. In the lower-case row, for
    // example, the flag goes from true to false.
    QVERIFY(!dlg.showDynReflexSuppr);
    dlg.showDynReflexSuppr = !show;
    // The dialog is reachable under the name "CameraSettingsModule" right after construction.
    // transmit_message returns 0 when the message is delivered.
    QCOMPARE(io.transmit_message("CameraSettingsModule", "Orvena2", 1, text.constData()), 0);
    QCOMPARE(dlg.showDynReflexSuppr, show);
    // Unregistered: the bus drops the message.
    dlg.about_to_exit();
    // After about_to_exit the send returns -1 and the flag keeps its value.
    QCOMPARE(io.transmit_message("CameraSettingsModule", "Orvena2", 1, "ShowDynReflexSuppr"), -1);
    QCOMPARE(dlg.showDynReflexSuppr, show);
}

void TestCameraUnits::moduleElements()
{
    BoxSpy boxes;
    IOManagerUdpTcp io(&boxes);
    BackendVersions versions;
    versions.protocol_version = VersionInfo(1, 21, 0);
    QWidget mainWindow;
    registerModuleTypes();

    CameraSettingsModule module;
    QCOMPARE(module.get_module_name(), QStringLiteral("GUI Camera Settings"));
    QCOMPARE(module.get_module_version(), QStringLiteral("v1.9.4"));
    // Parameters are passed by name as QVariant, and the pointers land in ioManager, moduleParent
    // and backendVersions. The unknown name with value 12 is accepted without touching these
    // fields.
    module.set_param("CommandManager", QVariant::fromValue(static_cast<IOManager *>(&io)));
    module.set_param("ModuleParent", QVariant::fromValue(&mainWindow));
    module.set_param("BackendVersions", QVariant::fromValue(&versions));
    module.set_param("ObserverMode", false);
    module.set_param("Unknown", 12);
    QCOMPARE(module.ioManager, static_cast<IOManager *>(&io));
    QCOMPARE(module.backendVersions, &versions);
    QCOMPARE(module.moduleParent, &mainWindow);
    // A value of the wrong kind is kept as nothing.
    module.set_param("BackendVersions", QStringLiteral("x"));
    // The string holds no BackendVersions pointer, so the field becomes null. The next line
    // restores it before the elements are built.
    QVERIFY(!module.backendVersions);
    module.set_param("BackendVersions", QVariant::fromValue(&versions));

    // get_gui_elements builds one menu entry with its action and a dialog parented to the widget
    // passed as ModuleParent.
    const QList<_GuiElement *> elements = module.get_gui_elements();
    QCOMPARE(elements.size(), 1);
    _GuiElement *e = elements.first();
    QCOMPARE(e->menu_name, QStringLiteral("&Settings"));
    QCOMPARE(e->menu_position, 510);
    QCOMPARE(e->menu_order, 200);
    QCOMPARE(e->enabled_during_measurement, 0);
    QVERIFY(e->action);
    QCOMPARE(e->action->text(), QStringLiteral("C&ameras"));
    QCOMPARE(e->action->shortcut(), QKeySequence(Qt::Key_F7));
    QCOMPARE(e->action->statusTip(), QStringLiteral("Change camera settings"));
    auto *dlg = qobject_cast<CameraSettingsDlg *>(e->widget);
    QVERIFY(dlg);
    QCOMPARE(dlg->parentWidget(), &mainWindow);

    // A second call builds nothing new.
    const QList<_GuiElement *> again = module.get_gui_elements();
    // The second call returns the same widget, and the main window still owns exactly one dialog.
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first()->widget, e->widget);
    QCOMPARE(mainWindow.findChildren<CameraSettingsDlg *>().size(), 1);

    // Without the start-up message dynamic reflex suppression stays hidden.
    QVERIFY(!dlg->showDynReflexSuppr);
    // The ShowDynReflexSuppr message sent over the bus is what turns the flag on.
    QCOMPARE(io.transmit_message("CameraSettingsModule", "Orvena2", 1, "ShowDynReflexSuppr"), 0);
    QVERIFY(dlg->showDynReflexSuppr);

    // about_to_exit_module takes the module off the bus, so the hide message returns -1.
    // exit_module then deletes the dialog, as the QPointer going null shows, and empties
    // guiElements. A second exit_module changes nothing.
    module.about_to_exit_module();
    QCOMPARE(io.transmit_message("CameraSettingsModule", "Orvena2", 1, "HideDynReflexSuppr"), -1);
    QPointer<QWidget> gone(e->widget);
    module.exit_module();
    QVERIFY(gone.isNull());
    QVERIFY(module.guiElements.isEmpty());
    module.exit_module();
    QVERIFY(module.guiElements.isEmpty());
}

void TestCameraUnits::pluginEntry()
{
    // The plug-in path is built from the ORVENA_BIN_DIR environment variable. When it is unset,
    // QDir falls back to the current directory.
    const QString path = QDir(qEnvironmentVariable("ORVENA_BIN_DIR")).filePath(QStringLiteral("plugins/libcamerasettings_plugin.so"));
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QPluginLoader loader(path);
    // The IID is read from the metadata before the library is instantiated, so a mismatch fails
    // before instance() runs.
    QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral("bex.orvena2.gui.Module/0.2.0"));
    QObject *instance = loader.instance();
    QVERIFY2(instance, qPrintable(loader.errorString()));
    auto *module = qobject_cast<ModuleInterface *>(instance);
    QVERIFY(module);
    QCOMPARE(module->get_module_name(), QStringLiteral("GUI Camera Settings"));
    QCOMPARE(module->get_module_version(), QStringLiteral("v1.9.4"));
    // One module object per process.
    QCOMPARE(loader.instance(), instance);

    BoxSpy boxes;
    IOManagerUdpTcp io(&boxes);
    BackendVersions versions;
    registerModuleTypes();
    module->set_param("CommandManager", QVariant::fromValue(static_cast<IOManager *>(&io)));
    // A null ModuleParent is accepted, and the dialog is still created, as the non-null widget
    // below shows.
    module->set_param("ModuleParent", QVariant::fromValue<QWidget *>(nullptr));
    module->set_param("BackendVersions", QVariant::fromValue(&versions));
    module->set_param("ObserverMode", false);
    const QList<_GuiElement *> elements = module->get_gui_elements();
    QCOMPARE(elements.size(), 1);
    QCOMPARE(elements.first()->menu_position, 510);
    QVERIFY(elements.first()->widget);
    // The exit order matches moduleElements: the module leaves the bus first, and its widgets are
    // deleted after.
    module->about_to_exit_module();
    module->exit_module();
}

// QTEST_MAIN creates the application object and runs each private slot. The moc include is needed
// because TestCameraUnits declares Q_OBJECT inside this .cpp.
QTEST_MAIN(TestCameraUnits)
#include "tst_camera_units.moc"
