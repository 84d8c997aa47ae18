// The camera settings dialog against orvena2-sim: what opening reads on the
// wire, what OK writes (exactly the changed settings, in order), Cancel, the
// locked configuration, lost cameras and the all-in-one model.
#include "CameraTestRig.h"
#include "ModalAnswerer.h"
#include "ScreenCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using Params = QList<QPair<QString, QString>>;
// Registers the parameter list type with Qt's meta-type system so that it can serve as a QTest
// data column and be read back with QFETCH, as allInOneAtStart_data and allInOneAtStart do.
Q_DECLARE_METATYPE(Params)

namespace {

// Builds one parameter override for the sim. The first string is the parameter path as it follows
// "get" on the wire, and the second is the text the sim answers with.
QPair<QString, QString> p(const QString &name, const QString &value)
{
    return qMakePair(name, value);
}

// Three present cameras: two LUXIRA5 and one LUXIRA ME.
Params threeCameras()
{
    // Camera count 3 plus identities c01 to c03: two of type 0901 and one of type 0801, each with
    // its own serial. Several tests append further overrides to this list with the + operator.
    return {p("camera number_of_cameras", "3"), cameraIdentity(1, "0901", "LX5-1001"),
            cameraIdentity(2, "0901", "LX5-1002"), cameraIdentity(3, "0801", "LME-2001")};
}

// Drops the display_mark writes, which the expected lists elsewhere show being sent when a camera
// page is shown and left. Tests that judge only the settings written then do not depend on which
// tab happened to be visible.
QStringList withoutDisplayMarks(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        if (!l.startsWith(QLatin1String("orvena2 set camera display_mark")))
            out << l;
    return out;
}

QString diff(const QStringList &actual, const QStringList &expected)
{
    QString out;
    // Runs to the longer list's length so that extra or missing trailing lines are reported, not
    // only mismatches within the common part.
    for (int i = 0; i < qMax(actual.size(), expected.size()); ++i) {
        const QString a = actual.value(i, QStringLiteral("<none>"));
        const QString e = expected.value(i, QStringLiteral("<none>"));
        if (a != e)
            return QStringLiteral("line %1: got '%2', expected '%3'").arg(i).arg(a, e);
    }
    // Equal lists yield an empty string; callers pass it only to QVERIFY2, whose message appears
    // only when their own comparison fails.
    return out;
}

} // namespace

// Each private slot is one test function, run by QtTest in declaration order. A slot ending in
// _data fills the rows for the slot of the same name, which then runs once per row. Every test
// builds its own CameraRig, so no sim state or dialog carries over between tests.
class TestCameraDialog : public QObject
{
    Q_OBJECT
private slots:
    void readingOnTheWire_data();
    void readingOnTheWire();
    void lostCameras();
    void pageWritesExactlyTheChanges();
    void cameraModeList_data();
    void cameraModeList();
    void cancelWritesNothing();
    void overviewWrites();
    void modulatedFlashSwitch_data();
    void modulatedFlashSwitch();
    void modulatedFlashWithoutFlash_data();
    void modulatedFlashWithoutFlash();
    void markerDiameterOrder_data();
    void markerDiameterOrder();
    void lockedConfiguration();
    void pageReadingFallbacks();
    void displayIntensityReadings();
    void displayIntensityPreview_data();
    void displayIntensityPreview();
    void overviewGlobalControls();
    void overviewListsAndModeEditor();
    void markerDetailsSkipLostCameras();
    void syncGroupFailureNamesTheCamera();
    void keysAndDetails();
    void detailsOnSmallScreen();
    void allInOneAtStart_data();
    void allInOneAtStart();
    void allInOneDialog();
};

// ---------------------------------------------------------------------------

void TestCameraDialog::readingOnTheWire_data()
{
    // Protocol minor versions, with the major fixed at 1; the four rows straddle the thresholds
    // 11, 15 and 18 at which the expected traffic below grows.
    QTest::addColumn<int>("minor");
    QTest::newRow("1.10") << 10;
    QTest::newRow("1.12") << 12;
    QTest::newRow("1.18") << 18;
    QTest::newRow("1.21") << 21;
}

// Compares the complete command log of creating and opening the dialog with a list built line by
// line, so any added, dropped or reordered query fails and diff names the first one.
void TestCameraDialog::readingOnTheWire()
{
    QFETCH(int, minor);
    // One LUXIRA5 and, from 1.18 on, one lost LUXIRA ME.
    CameraRig rig;
    // The lost-camera overrides are present in every row, but the expected list shows them being
    // asked for only from 1.18 on.
    QVERIFY(rig.start(1, minor, {p("camera number_of_cameras", "1"), cameraIdentity(1, "0901", "LX5-0001"),
                                 p("tracking number_of_missing_cameras", "1"),
                                 p("tracking missing_camera c01", "0801 LME-0009")}));
    rig.createDialog();
    QVERIFY(rig.sim.receivedLines().isEmpty());   // creating the dialog sends nothing
    // No actions are passed, so the rig cancels the shown dialog and the result is Rejected.
    QCOMPARE(rig.open(), int(QDialog::Rejected));

    // Each flag gates a block of queries: from 1.11 the sensor pixel sizes, from 1.15 camera modes
    // and display settings, and from 1.18 the room and the lost cameras.
    const bool v11 = minor >= 11, v15 = minor >= 15, v18 = minor >= 18;
    QStringList e;
    e << "orvena2 get camera number_of_cameras"
      << "orvena2 get camera camera c01"
      // the page
      << "orvena2 get camera max_flash_intensity c01"
      << "orvena2 get camera flash_intensity c01"
      << "orvena2 get camera camera c01"
      << "orvena2 get camera version c01"
      << "orvena2 get camera focal_length c01"
      << "orvena2 get camera model_desc 0901"
      << "orvena2 get camera modulated_flash c01"
      << "orvena2 get camera has_static_reflex_skip c01"
      << "orvena2 get camera static_reflex_skip c01"
      << "orvena2 get camera has_dynamic_reflex_skip c01"
      << "orvena2 get camera dynamic_reflex_skip c01"
      << "orvena2 get camera display_upside_down c01"
      << "orvena2 get camera has_modulated_flash c01"
      << "orvena2 get camera has_sync_group c01"
      << "orvena2 get synccard available"
      << "orvena2 get synccard number_of_channels d01"
      << "orvena2 get camera sync_group c01"
      << "orvena2 get camera has_marker_mode_accurate c01"
      << "orvena2 get camera has_marker_mode_fast c01"
      << "orvena2 get camera marker_mode c01"
      << "orvena2 get camera marker_max_number c01";
    // These two queries are what change the chip size cell, checked further down, from 5.78 to
    // 11.52.
    if (v11)
        e << "orvena2 get camera sensor_pixel_vertical c01"
          << "orvena2 get camera sensor_pixel_horizontal c01";
    e << "orvena2 get camera limit marker_max_size c01"
      << "orvena2 get camera marker_max_size c01"
      << "orvena2 get camera marker_min_size c01"
      << "orvena2 get cascade number_of_connected_slaves";
    if (v15) {
        e << "orvena2 get camera number_of_modes c01"
          << "orvena2 get camera mode_desc c01 m01" << "orvena2 get camera mode_desc c01 m02"
          << "orvena2 get camera mode_desc c01 m03"
          << "orvena2 get camera mode c01"
          << "orvena2 get camera has_display_intensity c01"
          << "orvena2 get camera display_intensity c01"
          << "orvena2 get camera number_of_display_settings";
        // Display setting identifiers for t01 to t03. The page interleaves id, availability and
        // description per setting, whereas the overview's refresh further down asks for all ids,
        // then all availabilities, then all descriptions.
        const char *const ids[] = {"ds_off", "ds_status", "ds_number"};
        for (int t = 1; t <= 3; ++t)
            e << QStringLiteral("orvena2 get camera display_setting_id t0%1").arg(t)
              << QStringLiteral("orvena2 get camera has_display_setting c01 %1").arg(ids[t - 1])
              << QStringLiteral("orvena2 get camera display_setting_desc %1").arg(ids[t - 1]);
        e << "orvena2 get camera display_setting c01";
    }
    if (v18)
        e << "orvena2 get tracking has_room c01";
    // the dialog fills the row: the mode's description
    if (v15)
        e << "orvena2 get camera mode_desc c01 m01";
    // The lost camera's type 0801 is described by its own model_desc query after the
    // missing-camera list is read.
    if (v18)
        e << "orvena2 get tracking number_of_missing_cameras"
          << "orvena2 get tracking missing_camera c01"
          << "orvena2 get camera model_desc 0801";
    // the overview page's refresh (the lost camera is not asked)
    e << "orvena2 get camera has_marker_mode_accurate c01"
      << "orvena2 get camera has_marker_mode_fast c01";
    // From 1.15 the overview reads c01's mode count and mode descriptions, then the display
    // setting lists; at 1.18 the description round runs one extra time.
    if (v15) {
        e << "orvena2 get camera number_of_modes c01";
        if (v18)   // two rows: the first camera's descriptions are the reference
            e << "orvena2 get camera mode_desc c01 m01" << "orvena2 get camera mode_desc c01 m02"
              << "orvena2 get camera mode_desc c01 m03";
        e << "orvena2 get camera mode_desc c01 m01" << "orvena2 get camera mode_desc c01 m02"
          << "orvena2 get camera mode_desc c01 m03"
          << "orvena2 get camera number_of_display_settings"
          << "orvena2 get camera display_setting_id t01" << "orvena2 get camera display_setting_id t02"
          << "orvena2 get camera display_setting_id t03"
          << "orvena2 get camera has_display_setting c01 ds_off"
          << "orvena2 get camera has_display_setting c01 ds_status"
          << "orvena2 get camera has_display_setting c01 ds_number"
          << "orvena2 get camera display_setting_desc ds_off"
          << "orvena2 get camera display_setting_desc ds_status"
          << "orvena2 get camera display_setting_desc ds_number";
    }
    // lock state, then the overview page shows
    e << "orvena2 get config is_changeable"
      << "orvena2 get camera number_of_cameras"
      << "orvena2 get camera has_static_reflex_skip c01"
      << "orvena2 get camera has_dynamic_reflex_skip c01";

    // rig.lines() holds get commands as well, unlike setLines(), which keeps only set commands;
    // the whole log is compared at once.
    const QStringList got = rig.lines();
    QVERIFY2(got == e, qPrintable(diff(got, e)));
    // Reading raises no message box and records no event.
    QCOMPARE(rig.boxes.count(), 0);
    QCOMPARE(rig.events.count(), 0);

    // What the table holds.
    QCOMPARE(rig.table()->rowCount(), v18 ? 2 : 1);
    // The lost camera, read only from 1.18, adds a table row and a tab, giving the overview, the
    // present camera and the lost one.
    QCOMPARE(rig.dlg->tabWidget->count(), v18 ? 3 : 2);
    QCOMPARE(rig.dlg->tabWidget->tabText(0), QStringLiteral("All Cameras"));
    QCOMPARE(rig.dlg->tabWidget->tabText(1), QStringLiteral("LX5-0001"));
    // Row 0 holds the present camera under its wire name c01, and the type 0901 is shown as the
    // description its model_desc query returned.
    QCOMPARE(rig.cell(0, col_camera).toString(), QStringLiteral("c01"));
    QCOMPARE(rig.cell(0, col_model).toString(), QStringLiteral("LUXIRA5"));
    QCOMPARE(rig.cell(0, col_maxFlash).toInt(), 255);
    // Pixels per percent of diameter: 5.78 before 1.11 and 11.52 once the sensor pixel sizes are
    // read. The marker tests below convert with these same factors.
    QCOMPARE(rig.cell(0, col_chipsize).toDouble(), v11 ? 11.52 : 5.78);
    QCOMPARE(rig.cell(0, col_markerSizeLimitRaw).toDouble(), 40.0);
    // The mode and display intensity cells are filled only from 1.15; below that they stay empty
    // and 0.
    QCOMPARE(rig.cell(0, col_hasCameraMode).toBool(), v15);
    QCOMPARE(rig.cell(0, col_cameraMode).toString(), v15 ? QStringLiteral("Standard") : QString());
    QCOMPARE(rig.cell(0, col_displayIntensity).toInt(), v15 ? 80 : 0);
    QCOMPARE(rig.cell(0, col_hasRoomcal).toString(), QStringLiteral("yes"));
    QCOMPARE(rig.cell(0, col_syncGroup).toString(), QStringLiteral("Channel 1"));
    // The overview table hides the room and mode columns below the protocol versions that supply
    // them.
    QCOMPARE(rig.overview()->tableView->isColumnHidden(col_hasRoomcal), !v18);
    QCOMPARE(rig.overview()->tableView->isColumnHidden(col_cameraMode), !v15);
    // Loading leaves no cell flagged as changed, while change recording is on afterwards, so only
    // edits made after opening count toward what OK writes.
    for (int c = 0; c < col_count; ++c)
        QVERIFY(!rig.table()->isChanged(0, c));
    QVERIFY(rig.table()->isChangeRecordingActive());
    // Headers, none above the two raw columns.
    QCOMPARE(rig.table()->headerData(col_camera, Qt::Horizontal).toString(), QStringLiteral("Camera"));
    QCOMPARE(rig.table()->headerData(col_missing, Qt::Horizontal).toString(), QStringLiteral("Missing"));
    // The two raw columns have empty headers, judged in EditRole.
    QVERIFY(rig.table()->headerData(col_markerMaxSizeRaw, Qt::Horizontal, Qt::EditRole).toString().isEmpty());
    QVERIFY(rig.table()->headerData(col_markerSizeLimitRaw, Qt::Horizontal, Qt::EditRole).toString().isEmpty());
}

void TestCameraDialog::lostCameras()
{
    CameraRig rig;
    // Three present cameras and two lost ones. The lost list is numbered from c01 on the wire but
    // shown after the present rows, so the one readable lost camera becomes c04.
    QVERIFY(rig.start(1, 18, threeCameras() + Params{p("tracking number_of_missing_cameras", "2"),
                                                       p("tracking missing_camera c01", "0801 LME-7777"),
                                                       p("tracking missing_camera c02", "0A01 L5C-8888")}));
    // The second lost camera cannot be read: it is left out.
    QVERIFY(rig.sim.fault("error orvena2 err -5 \"unknown camera\" @ orvena2 get tracking missing_camera c02"));
    rig.createDialog();
    rig.open([&] {
        QCOMPARE(rig.table()->rowCount(), 4);
        QCOMPARE(rig.cell(3, col_camera).toString(), QStringLiteral("c04"));
        QCOMPARE(rig.cell(3, col_model).toString(), QStringLiteral("LUXIRA_ME"));
        QCOMPARE(rig.cell(3, col_serial).toString(), QStringLiteral("LME-7777"));
        // A lost camera's flash cell reads 0, and it stays 0 after the global slider moves further
        // down.
        QCOMPARE(rig.cell(3, col_flashIntensity).toInt(), 0);
        QVERIFY(rig.cell(3, col_missing).toBool());
        QVERIFY(!rig.cell(2, col_missing).toBool());
        // Tab 4 is the lost camera, titled by its serial and disabled both as a tab and as a
        // widget, while tab 3 (c03) stays enabled.
        QCOMPARE(rig.dlg->tabWidget->count(), 5);
        QCOMPARE(rig.dlg->tabWidget->tabText(4), QStringLiteral("LME-7777"));
        QVERIFY(!rig.dlg->tabWidget->isTabEnabled(4));
        QVERIFY(rig.dlg->tabWidget->isTabEnabled(3));
        QVERIFY(!rig.dlg->tabWidget->widget(4)->isEnabled());
        // On the lost row every cell from col_camera to col_flashIntensity carries no flags at
        // all: it is not enabled, selectable or editable.
        for (int c = col_camera; c <= col_flashIntensity; ++c)
            QCOMPARE(rig.table()->item(3, c)->flags(), Qt::ItemFlags(Qt::NoItemFlags));
        // For these setting columns the lost row lacks both enabled and selectable, while the
        // present row 2 is enabled.
        for (int c : {int(col_staticReflexSuppr), int(col_syncGroup), int(col_cameraMode)}) {
            QVERIFY(!(rig.table()->item(3, c)->flags() & (Qt::ItemIsEnabled | Qt::ItemIsSelectable)));
            QVERIFY(rig.table()->item(2, c)->flags() & Qt::ItemIsEnabled);
        }
        // Present cameras: identity cells not editable; the room column enabled only.
        QVERIFY(!(rig.table()->item(0, col_model)->flags() & Qt::ItemIsEditable));
        QVERIFY(!(rig.table()->item(0, col_maxFlash)->flags() & Qt::ItemIsSelectable));
        // The room cell of a present camera is enabled but neither editable nor selectable.
        QCOMPARE(rig.table()->item(0, col_hasRoomcal)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsEnabled),
                 Qt::ItemFlags(Qt::ItemIsEnabled));
        // The global controls write the present cameras only.
        rig.overview()->checkBox_static_reflex_skip->click();
        rig.overview()->checkBox_flash_intensity->click();
        rig.overview()->horizontalSlider_flash_intensity->setValue(200);
        QCOMPARE(rig.cell(3, col_flashIntensity).toInt(), 0);
        // Clearing the log here keeps the reading traffic out of setLines, so what remains is OK's
        // writing.
        rig.sim.clearLog();
        rig.dlg->btnOk->click();
    });
    QCOMPARE(rig.dlg->result(), int(QDialog::Accepted));
    // Neither the static reflex change nor the flash change reaches the lost camera c04.
    for (const QString &l : rig.setLines())
        QVERIFY2(!l.contains(QLatin1String("c04")), qPrintable(l));
    QVERIFY(rig.setLines().contains("orvena2 set camera flash_intensity c03 100"));
    QVERIFY(rig.setLines().contains("orvena2 set camera flash_intensity c01 254"));
}

// Changes on camera 2's page: OK sends those settings of camera 2, in the
// order of the writing, and nothing else.
void TestCameraDialog::pageWritesExactlyTheChanges()
{
    CameraRig rig;
    QVERIFY(rig.start(1, 21, threeCameras()));
    rig.createDialog();
    const int result = rig.open([&] {
        // The log is cleared before the switch to tab 2, which is page(1) for c02 because tab 0 is
        // the overview. The display_mark yes for showing c02's page and the no for leaving it
        // therefore both appear in the expected list.
        rig.sim.clearLog();
        rig.dlg->tabWidget->setCurrentIndex(2);
        CameraWdg *page = rig.page(1);
        QVERIFY(page->isVisible());
        // The spin box and the slider move together, so 100 set on one reads back as 100 on the
        // other.
        page->spinBox->setValue(100);
        QCOMPARE(page->horizontalSlider->value(), 100);
        page->checkBox_static_reflex_skip->click();
        page->checkBox_camera_orientation->click();
        // Modes and display settings are found by their identifiers in the item data, while sync
        // group and marker mode are found by their visible text.
        page->comboBox_cameraMode->setCurrentIndex(page->comboBox_cameraMode->findData(QStringLiteral("m02")));
        page->spinBox_markerMaxNumber->setValue(150);
        page->comboBox_syncGroup->setCurrentIndex(page->comboBox_syncGroup->findText(QStringLiteral("Channel 3")));
        page->comboBox_displayMode->setCurrentIndex(page->comboBox_displayMode->findData(QStringLiteral("ds_number")));
        page->comboBox_markerMode->setCurrentIndex(page->comboBox_markerMode->findText(QStringLiteral("fast")));
        // The table row follows the page at once: choosing m02 puts its description in the row's
        // mode cell.
        QCOMPARE(rig.cell(1, col_cameraMode).toString(), QStringLiteral("High speed"));
        // Returning to the overview before OK hides c02's page, which produces the second
        // display_mark line.
        rig.dlg->tabWidget->setCurrentIndex(0);
        rig.dlg->btnOk->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // The expected lines do not follow the order of the edits. The flash, set first, is written
    // last, and the orientation goes out as display_upside_down after the display setting.
    const QStringList expected{
        "orvena2 set camera display_mark c02 yes",
        "orvena2 set camera display_mark c02 no",
        "orvena2 set camera static_reflex_skip c02 no",
        "orvena2 set camera mode c02 m02",
        "orvena2 set camera display_setting c02 ds_number",
        "orvena2 set camera display_upside_down c02 yes",
        "orvena2 set camera marker_mode c02 fast",
        "orvena2 set camera marker_max_number c02 150",
        "orvena2 set camera sync_group c02 d01 ch03",
        "orvena2 set camera flash_intensity c02 100",
    };
    // Every set line is compared, not only its presence, so a duplicated or extra write fails too.
    QVERIFY2(rig.setLines() == expected, qPrintable(diff(rig.setLines(), expected)));
    // The sync group is written only after the camera confirmed it has one.
    QVERIFY(isOrderedSubsequence(rig.lines(), {"orvena2 set camera marker_max_number c02 150",
                                               "orvena2 get camera has_sync_group c02",
                                               "orvena2 set camera sync_group c02 d01 ch03"}));
    // The sim's stored values show that the writes took effect.
    QCOMPARE(rig.sim.param("camera flash_intensity c02"), QStringLiteral("100"));
    QCOMPARE(rig.sim.param("camera mode c02"), QStringLiteral("m02"));
    // One configuration event per camera whose mode was written.
    QCOMPARE(rig.global.texts(), QStringList{"ActiveConfigurationChanged"});
    // The configuration event arrives on the global bus recorder from ConfigurationModule, while
    // the events recorder stays empty.
    QCOMPARE(rig.global.messages().first().sender, QStringLiteral("ConfigurationModule"));
    QCOMPARE(rig.boxes.count(), 0);
    QCOMPARE(rig.events.count(), 0);
    // OK closed the dialog by itself, so the rig had nothing to cancel.
    QVERIFY(!rig.dlg->isVisible());
}

// A page's camera mode list: the Controller's modes, its current one chosen,
// and the operator's choice written on OK. Camera modes come with protocol
// 1.15; a 1.12 Controller (the demo's) has none, whatever its cameras could do.
void TestCameraDialog::cameraModeList_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QStringList>("modes");   // item texts; none: the list stays empty and disabled
    QTest::addColumn<QString>("current");     // user data of the current item
    QTest::newRow("1.21: the third mode current")
        << 21 << QStringList{"Standard", "High speed", "High resolution"} << "m03";
    QTest::newRow("1.12: no camera modes") << 12 << QStringList() << QString();
}

void TestCameraDialog::cameraModeList()
{
    QFETCH(int, minor);
    QFETCH(QStringList, modes);
    QFETCH(QString, current);

    CameraRig rig;
    // Camera c01 starts in mode m03, which the 1.21 row expects as the current item; at 1.12 the
    // override exists but no mode is shown.
    QVERIFY(rig.start(1, minor, threeCameras() + Params{p("camera mode c01", "m03")}));
    rig.createDialog();
    const int result = rig.open([&] {
        // Tab 1 is c01's page.
        rig.dlg->tabWidget->setCurrentIndex(1);
        CameraWdg *page = rig.page(0);
        QComboBox *box = page->comboBox_cameraMode;
        QVERIFY(box->isVisible());
        QCOMPARE(box->isEnabled(), !modes.isEmpty());
        QCOMPARE(page->label_cameraMode->isEnabled(), !modes.isEmpty());
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) {
            texts << box->itemText(i);
            // Item data follows the position with two-digit numbering: index 0 holds m01 and index
            // 2 holds m03.
            QCOMPARE(box->itemData(i).toString(), QStringLiteral("m%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        }
        QCOMPARE(texts, modes);
        QCOMPARE(box->currentData().toString(), current);
        // The table's mode data column holds the same identifier as the combo box's current item,
        // and both are empty at 1.12.
        QCOMPARE(rig.cell(0, col_cameraModeData).toString(), current);
        if (!modes.isEmpty()) {
            // A different mode is chosen only when modes exist, so OK in the 1.12 row has no mode
            // to write.
            box->setCurrentIndex(box->findData(QStringLiteral("m02")));
            QCOMPARE(rig.cell(0, col_cameraMode).toString(), QStringLiteral("High speed"));
        }
        rig.dlg->btnOk->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Only the mode writes are kept from the set lines.
    const QStringList sent = rig.setLines().filter(QRegularExpression("^orvena2 set camera mode "));
    QCOMPARE(sent, modes.isEmpty() ? QStringList() : QStringList{"orvena2 set camera mode c01 m02"});
}

void TestCameraDialog::cancelWritesNothing()
{
    CameraRig rig;
    QVERIFY(rig.start(1, 21, threeCameras()));
    rig.createDialog();
    const int result = rig.open([&] {
        rig.dlg->tabWidget->setCurrentIndex(1);
        CameraWdg *page = rig.page(0);
        // Changes on c01's page (flash 3, orientation, display intensity 30) and on the overview
        // (static reflex), all of which Cancel must discard.
        page->spinBox->setValue(3);
        page->checkBox_camera_orientation->click();
        page->horizontalSlider_displayIntensity->setValue(30);
        rig.dlg->tabWidget->setCurrentIndex(0);
        rig.overview()->checkBox_static_reflex_skip->click();
        rig.dlg->btnCancel->click();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QTest::qWait(800);   // no late preview either
    // Display marks are left out because showing a page sends them regardless of Cancel.
    QCOMPARE(withoutDisplayMarks(rig.setLines()), QStringList());
    // c01's flash in the sim is still 8, the same value reopening shows below.
    QCOMPARE(rig.sim.param("camera flash_intensity c01"), QStringLiteral("8"));

    // Opening again shows the Controller's values and no changed cells.
    rig.open([&] {
        // Reopening reads the Controller again: flash 8, orientation 0, and no cell in any row
        // flagged as changed.
        QCOMPARE(rig.cell(0, col_flashIntensity).toInt(), 8);
        QCOMPARE(rig.cell(0, col_cameraOrientation).toInt(), 0);
        for (int r = 0; r < rig.table()->rowCount(); ++r)
            for (int c = 0; c < col_count; ++c)
                QVERIFY(!rig.table()->isChanged(r, c));
        // Escape on a page cancels the whole dialog.
        rig.dlg->tabWidget->setCurrentIndex(1);
        // The key goes to the page widget, not to the dialog, yet the whole dialog closes.
        QTest::keyClick(rig.page(0), Qt::Key_Escape);
        QVERIFY(!rig.dlg->isVisible());
    });
    // Across both opens, nothing but display marks was written.
    QCOMPARE(rig.dlg->result(), int(QDialog::Rejected));
    QCOMPARE(withoutDisplayMarks(rig.setLines()), QStringList());
}

void TestCameraDialog::overviewWrites()
{
    CameraRig rig;
    QVERIFY(rig.start(1, 21, threeCameras()));
    rig.createDialog();
    rig.open([&] {
        OverviewWdg *o = rig.overview();
        rig.sim.clearLog();
        // The three modulated-flash cameras are offered; choose the third.
        QCOMPARE(o->comboBox_modulatedFlash->count(), 3);
        QVERIFY(!o->checkBox_modulated->isChecked());
        o->checkBox_modulated->click();
        QCOMPARE(rig.cell(0, col_modFlashActive).toInt(), 1);
        // Emitting activated stands in for a user's choice, because setting the index from code
        // would not emit that signal. Index 2 moves the active flag from c01 to c03.
        emit o->comboBox_modulatedFlash->activated(2);
        QCOMPARE(rig.cell(0, col_modFlashActive).toInt(), 0);
        QCOMPARE(rig.cell(2, col_modFlashActive).toInt(), 1);

        // Cameras at 8, 8, 8 fit no slider position: the global flash starts off.
        QVERIFY(!o->checkBox_flash_intensity->isChecked());
        QVERIFY(!o->horizontalSlider_flash_intensity->isEnabled());
        o->checkBox_flash_intensity->click();
        QVERIFY(o->horizontalSlider_flash_intensity->isEnabled());
        o->horizontalSlider_flash_intensity->setValue(100);
        QCOMPARE(o->horizontalSlider_flash_intensity->value(), 100);
        // Slider 100 gives 127 on c01 and 50 on c03, so the same slider position maps to different
        // flash values for the two camera types.
        QCOMPARE(rig.cell(0, col_flashIntensity).toInt(), 127);
        QCOMPARE(rig.cell(2, col_flashIntensity).toInt(), 50);

        // Static reflex suppression: on for two of three, so the global box is off.
        QVERIFY(!o->checkBox_static_reflex_skip->isChecked());
        // One click ticks the global box, and the expected writes below set static_reflex_skip yes
        // on all three cameras.
        o->checkBox_static_reflex_skip->click();
        QVERIFY(o->checkBox_static_reflex_skip->isChecked());

        // Two LUXIRA5 (3 modes) and a LUXIRA ME (2 modes), described alike.
        QCOMPARE(o->comboBox_cameraMode->count(), 2);
        QVERIFY(o->checkBox_cameraMode->isChecked());
        emit o->comboBox_cameraMode->activated(1);
        QCOMPARE(rig.cell(2, col_cameraModeData).toString(), QStringLiteral("m02"));
        QCOMPARE(rig.cell(2, col_cameraMode).toString(), QStringLiteral("High speed"));
        QVERIFY(o->checkBox_cameraMode->isChecked());
        QCOMPARE(o->comboBox_cameraMode->currentIndex(), 1);

        // Display intensity: one command per camera 500 ms after the last move.
        QVERIFY(o->checkBox_displayIntensity->isChecked());
        // Three moves in quick succession, so the preview should wait for the last one.
        o->horizontalSlider_displayIntensity->setValue(40);
        o->horizontalSlider_displayIntensity->setValue(45);
        o->horizontalSlider_displayIntensity->setValue(50);
        QCOMPARE(o->label_displayIntensityPercent->text(), QStringLiteral("50%"));
        // QTRY polls for up to 30 s until the three preview lines arrive; the further 700 ms wait
        // then shows that no second round follows.
        QTRY_COMPARE_WITH_TIMEOUT(rig.setLines().size(), 3, 30000);
        QTest::qWait(700);
        // The 50 percent slider position is sent as the fraction 0.500000, with six decimals.
        QCOMPARE(rig.setLines(), (QStringList{"orvena2 set camera display_intensity c01 0.500000",
                                              "orvena2 set camera display_intensity c02 0.500000",
                                              "orvena2 set camera display_intensity c03 0.500000"}));
        // OK's writes are taken from a fresh log, so the preview lines above do not mix with them.
        rig.sim.clearLog();
        rig.dlg->btnOk->click();
    });
    QCOMPARE(rig.dlg->result(), int(QDialog::Accepted));
    // Per camera in order: static reflex, mode, display intensity and flash, with c03's flash at
    // 50 and the others at 127. The modulated flash comes last, once, for c03. Display intensity
    // is written again on OK although the preview already sent it.
    QStringList expected;
    for (int n = 1; n <= 3; ++n) {
        const QString c = QStringLiteral("c0%1").arg(n);
        expected << "orvena2 set camera static_reflex_skip " + c + " yes"
                 << "orvena2 set camera mode " + c + " m02"
                 << "orvena2 set camera display_intensity " + c + " 0.500000"
                 << "orvena2 set camera flash_intensity " + c + (n == 3 ? " 50" : " 127");
    }
    expected << "orvena2 set camera modulated_flash c03 yes";
    QVERIFY2(rig.setLines() == expected, qPrintable(diff(rig.setLines(), expected)));
    // Three global events, one for each camera whose mode was written.
    QCOMPARE(rig.global.count(), 3);
    QCOMPARE(rig.sim.param("camera modulated_flash c03"), QStringLiteral("yes"));
}

void TestCameraDialog::modulatedFlashSwitch_data()
{
    QTest::addColumn<int>("choose");   // list index, -1: switch off
    QTest::addColumn<QStringList>("expected");
    // c02 is modulated at the start. Choosing c03 writes only c03's yes, with no separate no for
    // c02.
    QTest::newRow("from camera 2 to camera 3") << 2 << QStringList{"orvena2 set camera modulated_flash c03 yes"};
    // Unticking the box writes a single no addressed to all cameras.
    QTest::newRow("off everywhere") << -1 << QStringList{"orvena2 set camera modulated_flash all no"};
    // Choosing c02, which is already the modulated camera, still writes its yes.
    QTest::newRow("chosen again") << 1 << QStringList{"orvena2 set camera modulated_flash c02 yes"};
}

void TestCameraDialog::modulatedFlashSwitch()
{
    QFETCH(int, choose);
    QFETCH(QStringList, expected);
    CameraRig rig;
    // c02 starts modulated, and the box and list reflect that on opening.
    QVERIFY(rig.start(1, 21, threeCameras() + Params{p("camera modulated_flash c02", "yes")}));
    rig.createDialog();
    rig.open([&] {
        OverviewWdg *o = rig.overview();
        // A camera that is not first in the list is the modulated one.
        QVERIFY(o->checkBox_modulated->isChecked());
        // Index 1 in the list is c02.
        QCOMPARE(o->comboBox_modulatedFlash->currentIndex(), 1);
        QVERIFY(o->comboBox_modulatedFlash->isEnabled());
        QCOMPARE(rig.cell(0, col_modFlashActive).toInt(), 0);
        rig.sim.clearLog();
        if (choose < 0)
            o->checkBox_modulated->click();
        else
            emit o->comboBox_modulatedFlash->activated(choose);
        rig.dlg->btnOk->click();
    });
    QCOMPARE(rig.setLines(), expected);
}

void TestCameraDialog::modulatedFlashWithoutFlash_data()
{
    // The quoted model description the sim returns for type 0801. The box column tells whether a
    // warning appears on OK, and the written column whether the flash line goes out.
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("box");
    QTest::addColumn<bool>("written");
    QTest::newRow("No keeps the dialog open") << "\"LUXIRA_ME\"" << "No" << true << false;
    QTest::newRow("Yes writes") << "\"LUXIRA_ME\"" << "Yes" << true << true;
    // With this description no warning appears, and the zero flash is written directly.
    QTest::newRow("a luxira5 needs no flash") << "\"luxira5\"" << "No" << false << true;
}

void TestCameraDialog::modulatedFlashWithoutFlash()
{
    QFETCH(QString, desc);
    QFETCH(QString, answer);
    QFETCH(bool, box);
    QFETCH(bool, written);
    CameraRig rig;
    // Two cameras of type 0801 with the row's description, and c01 has modulated flash on.
    QVERIFY(rig.start(1, 21, {p("camera number_of_cameras", "2"), cameraIdentity(1, "0801", "LME-1"),
                              cameraIdentity(2, "0801", "LME-2"), p("camera model_desc 0801", desc),
                              p("camera modulated_flash c01", "yes")}));
    rig.createDialog();
    // The boxes over the dialog, not the dialog itself.
    ModalAnswerer answerer("QMessageBox");
    answerer.setFallback(answer);
    rig.open([&] {
        rig.dlg->tabWidget->setCurrentIndex(1);
        // Flash 0 on c01's page together with its modulated flash is the combination the expected
        // warning text names.
        rig.page(0)->spinBox->setValue(0);
        rig.dlg->tabWidget->setCurrentIndex(0);
        rig.sim.clearLog();
        // OK asks, if at all, before it returns.
        rig.dlg->btnOk->click();
        // The box is answered within the click. After No the dialog is still visible, and the rig
        // cancels it afterwards, so nothing is written.
        QCOMPARE(answerer.seen(), box ? 1 : 0);
        QCOMPARE(rig.dlg->isVisible(), !written);
    });
    // Still one box after the dialog closed, so the rig's cancel asks nothing.
    QCOMPARE(answerer.seen(), box ? 1 : 0);
    if (box)
        QCOMPARE(answerer.texts().first(), QStringLiteral("Camera c01 has the modulated flash activated but no flash "
                                                        "intensity.\nActive targets will not work properly.\nContinue?"));
    // Yes writes c01's flash 0 and nothing else besides display marks.
    QCOMPARE(withoutDisplayMarks(rig.setLines()),
             written ? QStringList{"orvena2 set camera flash_intensity c01 0"} : QStringList());
}

void TestCameraDialog::markerDiameterOrder_data()
{
    QTest::addColumn<double>("maxPercent");   // < 0: not changed on the page
    QTest::addColumn<double>("minPixel");     // < 0: not changed on the page
    QTest::addColumn<double>("tableMaxPercent");   // written straight into the table, < 0: not
    // Row one: 2.0 percent is 11.56 pixels, below the held minimum 15. The minimum goes out first
    // as 11.560 and then the maximum as 11.600, so at no step does the held minimum exceed the
    // held maximum.
    QTest::addColumn<QStringList>("expected");
    // 1.10: 5.78 pixels per percent; the Controller holds 15 .. 25 pixels, limit 30.
    QTest::newRow("maximum below the held minimum: minimum first")
        << 2.0 << -1.0 << -1.0
        << QStringList{"orvena2 set camera marker_min_size c01 11.560", "orvena2 set camera marker_max_size c01 11.600"};
    // 5.0 percent is 28.9 pixels, above the minimum 15, so only the maximum is written.
    QTest::newRow("maximum raised: maximum only")
        << 5.0 << -1.0 << -1.0 << QStringList{"orvena2 set camera marker_max_size c01 28.900"};
    // A minimum of 27 pixels is above the held maximum 25, so the maximum is raised to 27 and
    // written first, then the minimum.
    QTest::newRow("minimum raised above the maximum raises it")
        << -1.0 << 27.0 << -1.0
        << QStringList{"orvena2 set camera marker_max_size c01 27.000", "orvena2 set camera marker_min_size c01 27.000"};
    // 10.0 percent written into the table is 57.8 pixels, beyond the limit 30, so the maximum goes
    // out as 30.
    QTest::newRow("limit caps the maximum")
        << -1.0 << -1.0 << 10.0 << QStringList{"orvena2 set camera marker_max_size c01 30.000"};
}

// The Controller holds limit 30, maximum 25 and minimum 15 pixels for c01 at protocol 1.10.
void TestCameraDialog::markerDiameterOrder()
{
    QFETCH(double, maxPercent);
    QFETCH(double, minPixel);
    QFETCH(double, tableMaxPercent);
    QFETCH(QStringList, expected);
    CameraRig rig;
    QVERIFY(rig.start(1, 10, {p("camera number_of_cameras", "1"), cameraIdentity(1, "0901", "LX5-1"),
                              p("camera limit marker_max_size c01", "30"), p("camera marker_max_size c01", "25"),
                              p("camera marker_min_size c01", "15")}));
    rig.createDialog();
    rig.open([&] {
        // The marker size spin boxes are among the details, shown only after this button is
        // pressed.
        rig.dlg->pushButton_showDetails->click();
        rig.dlg->tabWidget->setCurrentIndex(1);
        CameraWdg *page = rig.page(0);
        QCOMPARE(page->doubleSpinBox_markerMaxSize->value(), 4.3);   // 25 / 5.78
        // The minimum is shown in pixels, while the maximum is shown in percent.
        QCOMPARE(page->doubleSpinBox_markerMinSize->value(), 15.0);
        if (maxPercent >= 0)
            page->doubleSpinBox_markerMaxSize->setValue(maxPercent);
        if (minPixel >= 0)
            page->doubleSpinBox_markerMinSize->setValue(minPixel);
        // The last row bypasses the page and sets the table cell, and the write must still respect
        // the limit.
        if (tableMaxPercent >= 0)
            rig.table()->setData(rig.table()->index(0, col_markerMaxSize), tableMaxPercent);
        rig.dlg->tabWidget->setCurrentIndex(0);
        rig.sim.clearLog();
        rig.dlg->btnOk->click();
    });
    QVERIFY2(rig.setLines() == expected, qPrintable(diff(rig.setLines(), expected)));
    QCOMPARE(rig.boxes.count(), 0);   // the Controller accepted them in this order
}

void TestCameraDialog::lockedConfiguration()
{
    CameraRig rig;
    QVERIFY(rig.start(1, 21, threeCameras()));
    // Reply buffer sized by kReplySize, zeroed so that the QByteArray comparison reads a
    // terminated string.
    char reply[IOManager::kReplySize] = {0};
    // Setting a new password locks the configuration, as the disabled dialog and the refused write
    // show.
    QCOMPARE(rig.io->execute_cmd(reply, "orvena2 set config new_password \"secret\""), 0);
    QCOMPARE(QByteArray(reply), QByteArray("orvena2 ok"));
    // The lock command is cleared from the log so it does not count as one of the dialog's set
    // lines.
    rig.sim.clearLog();
    rig.createDialog();
    const int result = rig.open([&] {
        QVERIFY(!rig.dlg->btnOk->isEnabled());
        for (int i = 0; i < rig.dlg->tabWidget->count(); ++i)
            QVERIFY(!rig.dlg->tabWidget->widget(i)->isEnabled());
        // Icons are compared through 32-pixel images because QIcon has no equality operator; the
        // locked dialog shows the lock icon instead of the main window's.
        QCOMPARE(rig.dlg->windowIcon().pixmap(32).toImage(), QIcon(QStringLiteral(":/lock.png")).pixmap(32).toImage());
        QVERIFY(rig.dlg->btnCancel->isEnabled());
        rig.dlg->btnCancel->click();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    // The lock state stays readable after the dialog has closed.
    QVERIFY(rig.dlg->configLocked);
    // Nothing was written, and the sim itself refuses a camera write with -34 while locked, as the
    // next check shows.
    QCOMPARE(rig.setLines(), QStringList());

    // The Controller refuses camera settings in a locked configuration.
    QCOMPARE(rig.io->set_par("camera flash_intensity c01 9"), -34);

    // Unlocked again: editable, and the main window's icon.
    QCOMPARE(rig.io->execute_cmd(reply, "orvena2 set config password \"secret\""), 0);
    QCOMPARE(QByteArray(reply), QByteArray("orvena2 ok"));
    // Reopening reads the lock state again: OK, the overview and c03's page are enabled, and the
    // window icon is the main window's.
    rig.open([&] {
        QVERIFY(rig.dlg->btnOk->isEnabled());
        QVERIFY(rig.dlg->tabWidget->widget(0)->isEnabled());
        QVERIFY(rig.dlg->tabWidget->widget(3)->isEnabled());
        QCOMPARE(rig.dlg->windowIcon().pixmap(32).toImage(), rig.mainWindow.windowIcon().pixmap(32).toImage());
    });
    QVERIFY(!rig.dlg->configLocked);

    // Before protocol 1.9 nothing is asked and nothing is locked.
    CameraRig old;
    // A second rig at 1.8 with the same password set: the dialog neither asks for the lock state
    // nor disables OK.
    QVERIFY(old.start(1, 8, threeCameras()));
    QCOMPARE(old.io->execute_cmd(reply, "orvena2 set config new_password \"secret\""), 0);
    old.createDialog();
    old.open([&] { QVERIFY(old.dlg->btnOk->isEnabled()); });
    QVERIFY(!old.lines().contains("orvena2 get config is_changeable"));
}

// What a page shows when the Controller lacks a feature or a query fails.
void TestCameraDialog::pageReadingFallbacks()
{
    CameraRig rig;
    // Each override provokes one fallback: c01's identity without a serial, c03's type 0B00, c02
    // with one mode and one display setting, no sync card, two cascade slaves with c02 as one of
    // them, and c03 with zero marker values and no room.
    QVERIFY(rig.start(1, 21, {p("camera number_of_cameras", "3"),
                              // fewer than seven words: no serial
                              p("camera camera c01", "0901"),
                              cameraIdentity(2, "0801", "LME-2"), cameraIdentity(3, "0B00", "ODD-3"),
                              p("camera number_of_modes c02", "1"),
                              p("camera has_display_setting c02 ds_status", "no"),
                              p("camera has_display_setting c02 ds_number", "no"),
                              p("camera has_display_setting c02 ds_off", "yes"),
                              p("synccard available", "no"),
                              p("camera sync_group c02", "d01 ch02"),
                              p("cascade number_of_connected_slaves", "2"),
                              p("camera cascade_slave c02", "127.0.0.2"),
                              p("camera marker_max_size c03", "0"),
                              p("camera marker_max_number c03", "0"),
                              p("tracking has_room c03", "no")}));
    // c03's cascade query fails, and the page shows that camera's cascade role as unknown.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get camera cascade_slave c03"));
    rig.createDialog();
    rig.open([&] {
        CameraWdg *c1 = rig.page(0), *c2 = rig.page(1), *c3 = rig.page(2);
        // Without a serial the page returns an empty serial and its tab title is empty, while the
        // model still comes from type 0901.
        QCOMPARE(c1->getSerial(), QString());
        QCOMPARE(rig.dlg->tabWidget->tabText(1), QString());
        QCOMPARE(c1->label_model->text(), QStringLiteral("LUXIRA5"));
        // A type with no known model shows the unknown image; pixmaps are compared as images.
        QCOMPARE(c3->label_image->pixmap(Qt::ReturnByValue).toImage(), QPixmap(QStringLiteral(":/images/unknown_transparent.png")).toImage());
        QCOMPARE(c1->label_image->pixmap(Qt::ReturnByValue).toImage(), QPixmap(QStringLiteral(":/images/luxira5_transparent.png")).toImage());
        // One display setting: listed, disabled, none current.
        QCOMPARE(c2->comboBox_displayMode->count(), 1);
        QVERIFY(!c2->comboBox_displayMode->isEnabled());
        QCOMPARE(c2->comboBox_displayMode->currentIndex(), -1);
        // hasDisplayMode stays false when the camera has only one display setting.
        QVERIFY(!c2->hasDisplayMode);
        // One camera mode: the list stays empty and disabled.
        QCOMPARE(c2->comboBox_cameraMode->count(), 0);
        QVERIFY(!c2->comboBox_cameraMode->isEnabled());
        QVERIFY(!rig.cell(1, col_hasCameraMode).toBool());
        // Sync group without a sync card: empty list, the Controller's group all the same.
        QCOMPARE(c2->comboBox_syncGroup->count(), 0);
        // The Controller's "d01 ch02" is kept as Channel 2 even though the list is empty.
        QCOMPARE(c2->syncGroup, QStringLiteral("Channel 2"));
        // Cascaded system: master, slave with its Controller, unknown.
        QCOMPARE(c1->label_cascadedSystem_desc->text(), QStringLiteral("master of Cascaded System"));
        // The slave text includes the name and number the sim reports for the slave's Controller,
        // and c01 is shown as the master.
        QCOMPARE(c2->label_cascadedSystem_desc->text(), QStringLiteral("slave of Cascaded System (orvena-sim-slave1 7351077)"));
        QCOMPARE(c3->label_cascadedSystem_desc->text(), QStringLiteral("unknown (master/slave)"));
        QCOMPARE(rig.cell(2, col_cascade).toString(), QStringLiteral("unknown"));
        // A maximum diameter of 0 reads as 30 pixels.
        QCOMPARE(c3->markerMaxSizePixel, 30.0);
        QCOMPARE(rig.cell(2, col_markerMaxNumber).toInt(), 0);
        QCOMPARE(c3->spinBox_markerMaxNumber->value(), 400);
        QCOMPARE(rig.cell(2, col_hasRoomcal).toString(), QStringLiteral("no"));
        // The dynamic reflex box shows only when a camera uses it (none here).
        QVERIFY(rig.overview()->tableView->isColumnHidden(col_dynReflexSuppr));
        // Showing camera 3 does not change its row.
        rig.dlg->tabWidget->setCurrentIndex(3);
        QCOMPARE(rig.cell(2, col_markerMaxNumber).toInt(), 0);
        QCOMPARE(c3->spinBox_markerMaxNumber->value(), 400);
        rig.dlg->tabWidget->setCurrentIndex(0);
        rig.sim.clearLog();
        // OK sends nothing but display marks, because none of the fallback values counts as a
        // change.
        rig.dlg->btnOk->click();
    });
    QCOMPARE(withoutDisplayMarks(rig.setLines()), QStringList());
    // No events either, despite the failed cascade query.
    QCOMPARE(rig.events.count(), 0);
}

void TestCameraDialog::displayIntensityReadings()
{
    // One camera per reply, in one dialog: NaN as an unreadable value, the
    // other numbers that are no real fraction at the slider's bounds.
    struct Case {
        const char *reply;
        int shown;       // the slider, the page's value and the table's cell
        bool enabled;    // the three display intensity widgets
    };
    // The reply 0.809 is shown as 80. Infinite and huge values go to the bound 0 or 100 by their
    // sign, and only NaN disables the widgets and shows 0.
    const Case cases[] = {{"0.809", 80, true}, {"nan", 0, false}, {"inf", 100, true},
                          {"-inf", 0, true},   {"1e300", 100, true}, {"-1e300", 0, true}};
    // Six cameras, c01 to c06, one case each, all of type 0901 and all reporting a display
    // intensity.
    const int n = int(sizeof cases / sizeof cases[0]);
    QList<QPair<QString, QString>> params = {p("camera number_of_cameras", QString::number(n))};
    for (int i = 0; i < n; ++i) {
        const QString c = QStringLiteral("c%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        params << cameraIdentity(i + 1, "0901", QStringLiteral("LX5-000%1").arg(i + 1))
               << p("camera has_display_intensity " + c, "yes") << p("camera display_intensity " + c, cases[i].reply);
    }
    CameraRig rig;
    QVERIFY(rig.start(1, 21, params));
    rig.createDialog();
    rig.open([&] {
        for (int i = 0; i < n; ++i) {
            const Case &e = cases[i];
            CameraWdg *page = rig.page(i);
            QVERIFY2(page, e.reply);
            QVERIFY2(page->horizontalSlider_displayIntensity->value() == e.shown, e.reply);
            QVERIFY2(rig.cell(i, col_displayIntensity).toInt() == e.shown, e.reply);
            // The page's stored value, its slider and the table cell must all agree.
            QVERIFY2(page->displayIntensity == e.shown, e.reply);
            QVERIFY2(page->horizontalSlider_displayIntensity->isEnabled() == e.enabled, e.reply);
            QVERIFY2(page->label_displayIntensity->isEnabled() == e.enabled, e.reply);
            QVERIFY2(page->label_displayIntensityPercent->isEnabled() == e.enabled, e.reply);
        }
    });
    // Only the NaN reply raises an event, one in all; the infinite and huge replies are clamped
    // without an error.
    QCOMPARE(rig.events.texts(), QStringList{"Error: Unable to get info display intensity"});
}

void TestCameraDialog::displayIntensityPreview_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("hideEarly");
    QTest::addColumn<QStringList>("expected");
    // Three moves produce one display_intensity command, after the mark for the shown page.
    QTest::newRow("one command for a run of moves") << 21 << false
        << QStringList{"orvena2 set camera display_mark c01 yes", "orvena2 set camera display_intensity c01 0.500000"};
    // Leaving the page within 500 ms sends its display_mark no and no intensity at all.
    QTest::newRow("hidden within 500 ms: none") << 21 << true
        << QStringList{"orvena2 set camera display_mark c01 yes", "orvena2 set camera display_mark c01 no"};
    // At 1.14 neither marks nor intensity are sent.
    QTest::newRow("protocol 1.14: nothing") << 14 << false << QStringList();
}

void TestCameraDialog::displayIntensityPreview()
{
    QFETCH(int, minor);
    QFETCH(bool, hideEarly);
    QFETCH(QStringList, expected);
    CameraRig rig;
    QVERIFY(rig.start(1, minor, {p("camera number_of_cameras", "1"), cameraIdentity(1, "0901", "LX5-1")}));
    rig.createDialog();
    rig.open([&] {
        // The log is cleared before the tab switch, so the mark for showing c01's page is part of
        // the expected list.
        rig.sim.clearLog();
        rig.dlg->tabWidget->setCurrentIndex(1);
        QSlider *slider = rig.page(0)->horizontalSlider_displayIntensity;
        slider->setValue(40);
        slider->setValue(45);
        slider->setValue(50);
        QCOMPARE(rig.page(0)->label_displayIntensityPercent->text(), QStringLiteral("50%"));
        if (hideEarly)
            rig.dlg->tabWidget->setCurrentIndex(0);
        // Only a row expecting an intensity line polls for it; the other rows rely on the fixed
        // wait that follows.
        if (!expected.isEmpty() && expected.last().contains(QLatin1String("display_intensity")))
            QTRY_COMPARE_WITH_TIMEOUT(rig.setLines(), expected, 30000);
        QTest::qWait(1000);   // and nothing more after the 500 ms
        QCOMPARE(rig.setLines(), expected);
        // The table cell takes 50 in every row, whether or not anything went to the wire.
        QCOMPARE(rig.cell(0, col_displayIntensity).toInt(), 50);
        rig.sim.clearLog();
    });
}

void TestCameraDialog::overviewGlobalControls()
{
    // 1.10: 5.78 pixels per percent on every camera.
    CameraRig rig;
    // Both cameras share marker mode, marker sizes and reflex setting, but differ in maximum
    // marker count (100 and 200) and size limit (86.7 and 60 pixels).
    QVERIFY(rig.start(1, 10, {p("camera number_of_cameras", "2"), cameraIdentity(1, "0901", "LX5-1"),
                              cameraIdentity(2, "0301", "L3-2"),    // no fast marker mode
                              p("camera marker_max_number c01", "100"), p("camera marker_max_number c02", "200"),
                              p("camera marker_mode c01", "accurate"), p("camera marker_mode c02", "accurate"),
                              p("camera marker_max_size c01", "28.9"), p("camera marker_max_size c02", "28.9"),
                              p("camera marker_min_size c01", "3"), p("camera marker_min_size c02", "3"),
                              p("camera static_reflex_skip c01", "no"), p("camera static_reflex_skip c02", "no"),
                              p("camera limit marker_max_size c01", "86.7"), p("camera limit marker_max_size c02", "60")}));
    rig.createDialog();
    rig.open([&] {
        OverviewWdg *o = rig.overview();
        rig.dlg->pushButton_showDetails->click();
        QCOMPARE(rig.dlg->pushButton_showDetails->text(), QStringLiteral("Hide &details"));
        QVERIFY(o->checkBox_globalMarkerMode->isVisible());
        // Marker modes: the LUXIRA3 has no fast mode.
        QStringList modes;
        for (int i = 0; i < o->comboBox_globalMarkerMode->count(); ++i)
            modes << o->comboBox_globalMarkerMode->itemText(i);
        // Only modes every camera has are offered, so fast is missing.
        QCOMPARE(modes, (QStringList{"default", "accurate"}));
        QVERIFY(o->checkBox_globalMarkerMode->isChecked());
        QCOMPARE(o->comboBox_globalMarkerMode->currentText(), QStringLiteral("accurate"));
        // 100 and 200 markers: unchecked, disabled, the greater; checking applies it.
        QVERIFY(!o->checkBox_globalMaximumNumberOfMarkers->isChecked());
        QVERIFY(!o->spinBox_globalMaximumNumberOfMarkers->isEnabled());
        QCOMPARE(o->spinBox_globalMaximumNumberOfMarkers->value(), 200);
        o->checkBox_globalMaximumNumberOfMarkers->click();
        QCOMPARE(rig.cell(0, col_markerMaxNumber).toInt(), 200);
        QCOMPARE(rig.cell(1, col_markerMaxNumber).toInt(), 200);
        // Limits 15 and ~10.4 percent: the smaller bounds both spin boxes.
        QCOMPARE(o->doubleSpinBox_globalMaximumSizeOfMarkers->maximum(), 10.4);
        QCOMPARE(o->doubleSpinBox_globalMinimumSizeOfMarkers->maximum(), 60.0);
        // Diameters: 5.0 percent, minimum raised to 30 pixels raises the maximum.
        QVERIFY(o->checkBox_globalMaximumSizeOfMarker->isChecked());
        // 28.9 / 5.78 = 5.0 percent for both cameras.
        QCOMPARE(o->doubleSpinBox_globalMaximumSizeOfMarkers->value(), 5.0);
        QVERIFY(o->checkBox_globalMinimumSizeOfMarker->isChecked());
        // 30 pixels exceeds the maximum of 28.9, so the maximum is raised to 30 / 5.78 ≈ 5.19
        // percent, shown as 5.2.
        o->doubleSpinBox_globalMinimumSizeOfMarkers->setValue(30);
        QCOMPARE(o->doubleSpinBox_globalMaximumSizeOfMarkers->value(), 5.2);
        QCOMPARE(rig.cell(0, col_markerMaxSize).toDouble(), 30 / 5.78);
        QCOMPARE(rig.cell(1, col_markerMinSize).toDouble(), 30.0);
        // Lowering the maximum to 4.0 percent lowers the minimum to 23.12 pixels.
        o->doubleSpinBox_globalMaximumSizeOfMarkers->setValue(4.0);
        // 4.0 × 5.78 = 23.12, shown with one decimal as 23.1, while the cells keep the unrounded
        // value.
        QCOMPARE(o->doubleSpinBox_globalMinimumSizeOfMarkers->value(), 23.1);
        QCOMPARE(rig.cell(0, col_markerMinSize).toDouble(), 4.0 * 5.78);
        QCOMPARE(rig.cell(1, col_markerMaxSize).toDouble(), 4.0);
        // Reflex cells: pressing a capable camera's cell toggles it, the global box follows.
        QVERIFY(!o->checkBox_static_reflex_skip->isChecked());
        // Emitting pressed stands in for a click on the cell. With only c01 switched on the
        // cameras differ and the box stays off; once c02 is on too, both agree and it ticks.
        emit o->tableView->pressed(rig.table()->index(0, col_staticReflexSuppr));
        QVERIFY(rig.cell(0, col_staticReflexSuppr).toBool());
        QVERIFY(!o->checkBox_static_reflex_skip->isChecked());
        emit o->tableView->pressed(rig.table()->index(1, col_staticReflexSuppr));
        QVERIFY(o->checkBox_static_reflex_skip->isChecked());
        // 1.10: the camera mode and display controls stay off.
        QCOMPARE(o->comboBox_cameraMode->count(), 0);
        QVERIFY(!o->checkBox_cameraMode->isEnabled());
        QVERIFY(!o->checkBox_displayIntensity->isEnabled());
        QVERIFY(!o->checkBox_displayMode->isEnabled());
        // Changing one camera's flash to a value no position gives unchecks the global flash.
        rig.table()->setData(rig.table()->index(0, col_flashIntensity), 0);
        rig.table()->setData(rig.table()->index(1, col_flashIntensity), 0);
        QVERIFY(o->checkBox_flash_intensity->isChecked());
        QCOMPARE(o->horizontalSlider_flash_intensity->value(), 0);
        rig.table()->setData(rig.table()->index(0, col_flashIntensity), 200);
        QVERIFY(!o->checkBox_flash_intensity->isChecked());
        QVERIFY(!o->horizontalSlider_flash_intensity->isEnabled());
        // Hiding the details hides the global marker controls again.
        rig.dlg->pushButton_showDetails->click();
        QCOMPARE(rig.dlg->pushButton_showDetails->text(), QStringLiteral("Show &details"));
        QVERIFY(!o->checkBox_globalMarkerMode->isVisible());
        rig.dlg->btnCancel->click();
    });
}

// The lists the overview asks the Controller for, and the camera mode cell editor.
void TestCameraDialog::overviewListsAndModeEditor()
{
    CameraRig rig;
    // Both cameras lack ds_off and ds_number, which leaves ds_status; c02 describes m03 as Turbo
    // and is in that mode.
    QVERIFY(rig.start(1, 21, {p("camera number_of_cameras", "2"), cameraIdentity(1, "0901", "LX5-1"),
                              cameraIdentity(2, "0901", "LX5-2"),
                              // only the second display setting is had by any camera
                              p("camera has_display_setting c01 ds_off", "no"), p("camera has_display_setting c02 ds_off", "no"),
                              p("camera has_display_setting c01 ds_number", "no"), p("camera has_display_setting c02 ds_number", "no"),
                              p("camera mode_desc c02 m03", "\"Turbo\""),
                              p("camera mode c02", "m03")}));
    rig.createDialog();
    rig.open([&] {
        OverviewWdg *o = rig.overview();
        // The overview lists only ds_status, the one setting the cameras have.
        QCOMPARE(o->comboBox_displayMode->count(), 1);
        QCOMPARE(o->comboBox_displayMode->itemData(0).toString(), QStringLiteral("ds_status"));
        // The second camera describes its third mode differently: no global list.
        QCOMPARE(o->comboBox_cameraMode->count(), 0);
        QVERIFY(!o->checkBox_cameraMode->isEnabled());
        QCOMPARE(rig.cell(1, col_cameraMode).toString(), QStringLiteral("Turbo"));

        // The cell editor lists the camera's own modes, quotes removed.
        QStyleOptionViewItem option;
        const QModelIndex cellIndex = rig.table()->index(1, col_cameraMode);
        QAbstractItemDelegate *delegate = o->tableView->itemDelegateForColumn(col_cameraMode);
        // The mode column's delegate builds the editor, and unique_ptr deletes it because no view
        // takes ownership here.
        std::unique_ptr<QWidget> editor(delegate->createEditor(o->tableView->viewport(), option, cellIndex));
        auto *combo = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(combo);
        QStringList texts, ids;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
            ids << combo->itemData(i).toString();
        }
        QCOMPARE(texts, (QStringList{"Standard", "High speed", "Turbo"}));
        QCOMPARE(ids, (QStringList{"m01", "m02", "m03"}));
        delegate->setEditorData(combo, cellIndex);
        // setEditorData selects the entry whose description matches the cell, Turbo at index 2.
        // setModelData then writes back both the description and the identifier m02.
        QCOMPARE(combo->currentIndex(), 2);
        combo->setCurrentIndex(1);
        delegate->setModelData(combo, rig.table(), cellIndex);
        QCOMPARE(rig.cell(1, col_cameraMode).toString(), QStringLiteral("High speed"));
        QCOMPARE(rig.cell(1, col_cameraModeData).toString(), QStringLiteral("m02"));
        // A description that matches no listed mode leaves the list without a choice.
        rig.table()->setData(rig.table()->index(0, col_cameraMode), QStringLiteral("Unheard of"));
        std::unique_ptr<QWidget> other(delegate->createEditor(o->tableView->viewport(), option, rig.table()->index(0, col_cameraMode)));
        delegate->setEditorData(other.get(), rig.table()->index(0, col_cameraMode));
        QCOMPARE(qobject_cast<QComboBox *>(other.get())->currentIndex(), -1);
        rig.sim.clearLog();
        rig.dlg->btnOk->click();
    });
    // Only c02's mode goes out, with one global event for it; the unmatched text on row 0 writes
    // nothing.
    QCOMPARE(rig.setLines(), QStringList{"orvena2 set camera mode c02 m02"});
    QCOMPARE(rig.global.count(), 1);

    // A display setting whose description cannot be read shows its identifier.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get camera display_setting_desc ds_status"));
    // With ds_status's description query failing after the dialog has closed, refilling the
    // overview's list directly shows the bare identifier.
    rig.sim.clearLog();
    rig.dlg->tabWidget->setCurrentIndex(0);
    rig.dlg->overviewPage->fill_comboBox_displayMode();
    QCOMPARE(rig.overview()->comboBox_displayMode->itemText(0), QStringLiteral("ds_status"));
}

// Lost cameras hold no marker settings: the global controls neither count nor write them.
void TestCameraDialog::markerDetailsSkipLostCameras()
{
    CameraRig rig;
    // Two present cameras and one lost camera, which becomes row 2.
    QVERIFY(rig.start(1, 18, {p("camera number_of_cameras", "2"), cameraIdentity(1, "0901", "LX5-1"),
                              cameraIdentity(2, "0901", "LX5-2"), p("tracking number_of_missing_cameras", "1"),
                              p("tracking missing_camera c01", "0901 LX5-9")}));
    rig.createDialog();
    rig.open([&] {
        OverviewWdg *o = rig.overview();
        rig.dlg->pushButton_showDetails->click();
        QCOMPARE(rig.table()->rowCount(), 3);
        // The two present cameras hold equal marker values, so every global box is ticked; the
        // lost row does not count against that.
        QVERIFY(o->checkBox_globalMarkerMode->isChecked());
        QVERIFY(o->checkBox_globalMaximumNumberOfMarkers->isChecked());
        QCOMPARE(o->spinBox_globalMaximumNumberOfMarkers->value(), 200);
        QVERIFY(o->checkBox_globalMaximumSizeOfMarker->isChecked());
        QVERIFY(o->checkBox_globalMinimumSizeOfMarker->isChecked());
        QVERIFY(o->doubleSpinBox_globalMaximumSizeOfMarkers->maximum() > 3.0);   // 40 px / 11.52
        // A minimum of 35 pixels pulls the maximum to 35 / 11.52 percent on the present rows, and
        // the count 120 and mode fast apply to them as well.
        o->doubleSpinBox_globalMinimumSizeOfMarkers->setValue(35);
        o->spinBox_globalMaximumNumberOfMarkers->setValue(120);
        emit o->comboBox_globalMarkerMode->activated(o->comboBox_globalMarkerMode->findText(QStringLiteral("fast")));
        QCOMPARE(rig.cell(1, col_markerMaxSize).toDouble(), 35 / 11.52);
        // The lost row's marker cells stay invalid, not merely unchanged.
        QVERIFY(!rig.cell(2, col_markerMaxSize).isValid());
        QVERIFY(!rig.cell(2, col_markerMinSize).isValid());
        QVERIFY(!rig.cell(2, col_markerMaxNumber).isValid());
        QVERIFY(!rig.cell(2, col_markerMode).isValid());
        rig.sim.clearLog();
        rig.dlg->btnOk->click();
    });
    // For each present camera: mode, count, maximum, then minimum, with both sizes at 35.000
    // pixels; nothing is written for the lost camera.
    const QStringList expected{
        "orvena2 set camera marker_mode c01 fast", "orvena2 set camera marker_max_number c01 120",
        "orvena2 set camera marker_max_size c01 35.000", "orvena2 set camera marker_min_size c01 35.000",
        "orvena2 set camera marker_mode c02 fast", "orvena2 set camera marker_max_number c02 120",
        "orvena2 set camera marker_max_size c02 35.000", "orvena2 set camera marker_min_size c02 35.000"};
    QVERIFY2(rig.setLines() == expected, qPrintable(diff(rig.setLines(), expected)));
}

void TestCameraDialog::syncGroupFailureNamesTheCamera()
{
    // Ten cameras of type 0301 at 1.12, so names run up to c10 with two digits.
    Params params{p("camera number_of_cameras", "10")};
    for (int n = 1; n <= 10; ++n)
        params << cameraIdentity(n, "0301", QStringLiteral("L3-%1").arg(n));
    CameraRig rig;
    QVERIFY(rig.start(1, 12, params));
    rig.createDialog();
    rig.open([&] {
        QCOMPARE(rig.table()->rowCount(), 10);
        // Row 9 (c10) is changed before row 8 (c09), yet the writes go out in camera order.
        rig.table()->setData(rig.table()->index(9, col_syncGroup), QStringLiteral("Channel 2"));
        rig.table()->setData(rig.table()->index(8, col_syncGroup), QStringLiteral("Channel 3"));
        // Only c10's sync group write fails. c09's still goes through, and the failure becomes one
        // event naming c10.
        QVERIFY(rig.sim.fault("error orvena2 err 7 \"sync card busy\" @ orvena2 set camera sync_group c10"));
        rig.sim.clearLog();
        rig.dlg->btnOk->click();
    });
    QCOMPARE(rig.setLines(), (QStringList{"orvena2 set camera sync_group c09 d01 ch03",
                                          "orvena2 set camera sync_group c10 d01 ch02"}));
    QCOMPARE(rig.events.texts(), QStringList{"Error: Unable to set syncgroup of camera c10"});
    QCOMPARE(rig.events.messages().first().sender, QStringLiteral("Orvena2"));
}

void TestCameraDialog::keysAndDetails()
{
    CameraRig rig;
    QVERIFY(rig.start(1, 21, threeCameras()));
    rig.createDialog();
    rig.open([&] {
        // F7 runs through the tabs; after the last one comes "All Cameras".
        rig.dlg->btnCancel->setFocus();
        QCOMPARE(rig.dlg->tabWidget->currentIndex(), 0);
        // F7 steps one tab forward and wraps from the last page (3) back to the overview (0).
        for (int expected : {1, 2, 3, 0}) {
            QTest::keyClick(rig.dlg.get(), Qt::Key_F7);
            QCOMPARE(rig.dlg->tabWidget->currentIndex(), expected);
        }
        // Return on a page does nothing.
        rig.dlg->tabWidget->setCurrentIndex(1);
        // Return on a page neither triggers OK nor closes the dialog.
        QTest::keyClick(rig.page(0), Qt::Key_Return);
        QVERIFY(rig.dlg->isVisible());
        // Details on every page.
        QVERIFY(!rig.page(0)->spinBox_markerMaxNumber->isVisible());
        rig.dlg->pushButton_showDetails->click();
        QVERIFY(rig.page(0)->spinBox_markerMaxNumber->isVisible());
        // Page 1 sits on a tab that is not current, so isVisible would be false; isHidden checks
        // that its details were not explicitly hidden.
        QVERIFY(!rig.page(1)->spinBox_markerMaxNumber->isHidden());
        // Escape on the overview page cancels too.
        rig.dlg->tabWidget->setCurrentIndex(0);
        QTest::keyClick(rig.overview(), Qt::Key_Escape);
        QVERIFY(!rig.dlg->isVisible());
    });
    QCOMPARE(rig.dlg->result(), int(QDialog::Rejected));
    // Opening again hides the details.
    rig.open([&] {
        // Reopening restores the button text and hides the details on the pages and the overview
        // again.
        QCOMPARE(rig.dlg->pushButton_showDetails->text(), QStringLiteral("Show &details"));
        QVERIFY(rig.page(0)->spinBox_markerMaxNumber->isHidden());
        QVERIFY(rig.overview()->checkBox_globalMarkerMode->isHidden());
    });
}

// The details make the form taller than a small screen (the offscreen
// platform's 800 x 600 is smaller than 1024 x 768): it stays on the screen,
// its buttons whole, and what does not fit scrolls.
void TestCameraDialog::detailsOnSmallScreen()
{
    CameraRig rig;
    QVERIFY(rig.start(1, 21, threeCameras()));
    rig.createDialog();
    // Object names of the widgets that partsOffScreen must find whole on the screen.
    const QStringList buttons = {"pushButton_showDetails", "btnOk", "btnCancel"};
    rig.open([&] {
        QStringList off;
        // Three clicks (show, hide, show again), with the fit checked in each state.
        for (const char *text : {"Hide &details", "Show &details", "Hide &details"}) {
            rig.dlg->pushButton_showDetails->click();
            QCOMPARE(rig.dlg->pushButton_showDetails->text(), QString(text));
            // The form grows once its layout has run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            // Collects a description of every listed part that lies off the screen; an empty list
            // means everything fits.
            off = partsOffScreen(rig.dlg.get(), buttons);
            QVERIFY2(off.isEmpty(), qPrintable(QString(text) + ": " + off.join("; ")));
        }
        // The details are there to be scrolled to.
        QWidget *details = rig.overview()->checkBox_globalMarkerMode;
        QVERIFY(details->isVisible());
        QVERIFY(rig.dlg->isAncestorOf(details));
        rig.dlg->btnCancel->click();
    });
}

// ---------------------------------------------------------------------------

void TestCameraDialog::allInOneAtStart_data()
{
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("failing");   // a query answered with an error
    QTest::addColumn<QStringList>("expected");
    // Three cameras of one type, with static reflex off on c01 and c02; each row adds flash values
    // or a fault.
    const Params three{p("camera number_of_cameras", "3"), cameraIdentity(1, "0901", "V-1"),
                       cameraIdentity(2, "0901", "V-2"), cameraIdentity(3, "0901", "V-3"),
                       p("camera static_reflex_skip c01", "no"), p("camera static_reflex_skip c02", "no")};
    QTest::newRow("equal flash: nothing")
        << three + Params{p("camera flash_intensity c01", "10"), p("camera flash_intensity c02", "10"),
                          p("camera flash_intensity c03", "10")}
        << QString() << QStringList();
    // Unequal flashes set every camera to its own maximum: 255 for c01 and c02, and the overridden
    // 100 for c03.
    QTest::newRow("different flash: every camera at its maximum")
        << three + Params{p("camera flash_intensity c01", "10"), p("camera flash_intensity c02", "10"),
                          p("camera flash_intensity c03", "12"), p("camera max_flash_intensity c03", "100")}
        << QString()
        << QStringList{"orvena2 set camera flash_intensity c01 255", "orvena2 set camera flash_intensity c02 255",
                       "orvena2 set camera flash_intensity c03 100"};
    // c02's maximum cannot be read, so c02 is skipped and an event is recorded; c01 goes to its
    // maximum of 100 and c03 to 255.
    QTest::newRow("a maximum that cannot be read: no flash for that camera")
        << three + Params{p("camera flash_intensity c01", "10"), p("camera flash_intensity c02", "11"),
                          p("camera max_flash_intensity c01", "100")}
        << QStringLiteral("orvena2 get camera max_flash_intensity c02")
        << QStringList{"orvena2 set camera flash_intensity c01 100", "orvena2 set camera flash_intensity c03 255"};
    // c02 has static reflex on, so c01 and c03, both off, are switched on.
    QTest::newRow("static reflex suppression on camera 2 spreads")
        << three + Params{p("camera flash_intensity c01", "10"), p("camera flash_intensity c02", "10"),
                          p("camera flash_intensity c03", "10"), p("camera static_reflex_skip c02", "yes"),
                          p("camera static_reflex_skip c03", "no")}
        << QString()
        << QStringList{"orvena2 set camera static_reflex_skip c01 yes", "orvena2 set camera static_reflex_skip c03 yes"};
    // Without the count nothing is written at start, and the event names the missing count.
    QTest::newRow("no camera count: nothing")
        << three << QStringLiteral("orvena2 get camera number_of_cameras") << QStringList();
}

void TestCameraDialog::allInOneAtStart()
{
    QFETCH(Params, params);
    QFETCH(QString, failing);
    QFETCH(QStringList, expected);
    CameraRig rig;
    // The model argument selects the all-in-one model. Here creating the dialog alone already
    // writes, unlike the other tests, where creation sends nothing.
    QVERIFY(rig.start(1, 21, params, QStringLiteral("VELOQUBE")));
    if (!failing.isEmpty())
        QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ " + failing));
    rig.createDialog();
    // The set lines are compared right after creation, before any open.
    QCOMPARE(rig.setLines(), expected);
    // isVisibleTo judges visibility relative to the dialog, which has not been shown yet. The tabs
    // are hidden, the all-in-one flash slider is not, and neither overview page nor table model
    // exists.
    QVERIFY(!rig.dlg->tabWidget->isVisibleTo(rig.dlg.get()));
    QVERIFY(rig.dlg->slider_vqb_flash_intensity->isVisibleTo(rig.dlg.get()));
    QVERIFY(!rig.dlg->overviewPage && !rig.dlg->tableModel);
    if (failing.endsWith(QLatin1String("max_flash_intensity c02")))
        QVERIFY(rig.events.texts().contains("Error: Unable to get max flash intensity for VELOQUBE camera"));
    // With a failing count there is one event, and on opening the slider uses camera 1's maximum,
    // 255, as both its maximum and its value.
    if (failing.endsWith(QLatin1String("number_of_cameras"))) {
        QCOMPARE(rig.events.texts(), QStringList{"Error: Unable to get the number of VELOQUBE cameras"});
        // Opening shows camera 1's maximum as maximum and value.
        rig.open([&] {
            QCOMPARE(rig.dlg->slider_vqb_flash_intensity->maximum(), 255);
            QCOMPARE(rig.dlg->slider_vqb_flash_intensity->value(), 255);
        });
    }
}

void TestCameraDialog::allInOneDialog()
{
    CameraRig rig;
    // c01's maximum flash of 200 becomes the slider's maximum.
    QVERIFY(rig.start(1, 21, {p("camera number_of_cameras", "3"), cameraIdentity(1, "0901", "V-1"),
                              cameraIdentity(2, "0901", "V-2"), cameraIdentity(3, "0901", "V-3"),
                              p("camera static_reflex_skip c01", "no"), p("camera static_reflex_skip c02", "no"),
                              p("camera max_flash_intensity c01", "200")},
                      QStringLiteral("VELOQUBE")));
    rig.createDialog();
    // Nothing is written at creation with these overrides, and the log is then cleared for the
    // opening.
    QCOMPARE(rig.setLines(), QStringList());
    rig.sim.clearLog();

    // Opening reads camera 1 only; OK with the flash changed writes every camera's flash.
    rig.open([&] {
        // Opening reads only c01 (flash limit and value, reflex and modulated flash), then the
        // lock state.
        QCOMPARE(rig.lines(), (QStringList{"orvena2 get camera max_flash_intensity c01",
                                           "orvena2 get camera flash_intensity c01",
                                           "orvena2 get camera has_static_reflex_skip c01",
                                           "orvena2 get camera static_reflex_skip c01",
                                           "orvena2 get camera modulated_flash c01",
                                           "orvena2 get config is_changeable"}));
        QCOMPARE(rig.dlg->slider_vqb_flash_intensity->maximum(), 200);
        // c01's flash of 8 is shown in the spin box.
        QCOMPARE(rig.dlg->spinBox_vqb_flash_intensity->value(), 8);
        // F7 does nothing here.
        QTest::keyClick(rig.dlg.get(), Qt::Key_F7);
        QVERIFY(rig.dlg->isVisible());
        // The slider and the spin box move together.
        rig.dlg->slider_vqb_flash_intensity->setValue(150);
        QCOMPARE(rig.dlg->spinBox_vqb_flash_intensity->value(), 150);
        rig.sim.clearLog();
        rig.dlg->btnOk->click();
    });
    // The one flash value is written to each of the three cameras.
    QCOMPARE(rig.setLines(), (QStringList{"orvena2 set camera flash_intensity c01 150",
                                          "orvena2 set camera flash_intensity c02 150",
                                          "orvena2 set camera flash_intensity c03 150"}));

    // Ticking the modulated flash writes camera 1's only.
    rig.open([&] {
        QCOMPARE(rig.dlg->slider_vqb_flash_intensity->value(), 150);
        // The modulated flash box writes c01 only.
        rig.dlg->checkBox_vqb_modulated_flash->click();
        rig.sim.clearLog();
        rig.dlg->btnOk->click();
    });
    QCOMPARE(rig.setLines(), QStringList{"orvena2 set camera modulated_flash c01 yes"});

    // Modulated flash with the slider at 0: the warning; No keeps the dialog open.
    ModalAnswerer answerer("QMessageBox");
    answerer.setFallback(QStringLiteral("No"));
    // Flash 0 with the modulated flash checked brings up the warning. The reflex change is made
    // too, but after No and the rig's cancel none of it is written.
    rig.open([&] {
        QVERIFY(rig.dlg->checkBox_vqb_modulated_flash->isChecked());
        rig.dlg->spinBox_vqb_flash_intensity->setValue(0);
        rig.dlg->checkBox_staticReflexSuppression->click();
        rig.sim.clearLog();
        rig.dlg->btnOk->click();   // asks before it returns
        QCOMPARE(answerer.seen(), 1);
        QVERIFY(rig.dlg->isVisible());
    });
    // The all-in-one text speaks of cameras in general, unlike the per-camera text in
    // modulatedFlashWithoutFlash.
    QCOMPARE(answerer.texts().first(), QStringLiteral("Cameras have the modulated flash activated but no flash intensity.\n"
                                                    "Active targets will not work properly.\nContinue?"));
    QCOMPARE(rig.setLines(), QStringList());

    // A locked configuration disables the four controls.
    char reply[IOManager::kReplySize] = {0};
    // Locking with a new password disables all four controls and OK.
    QCOMPARE(rig.io->execute_cmd(reply, "orvena2 set config new_password \"secret\""), 0);
    rig.open([&] {
        QVERIFY(!rig.dlg->slider_vqb_flash_intensity->isEnabled());
        QVERIFY(!rig.dlg->spinBox_vqb_flash_intensity->isEnabled());
        QVERIFY(!rig.dlg->checkBox_staticReflexSuppression->isEnabled());
        QVERIFY(!rig.dlg->checkBox_vqb_modulated_flash->isEnabled());
        QVERIFY(!rig.dlg->btnOk->isEnabled());
    });
}

// Creates the application object and runs every slot of the class. The moc file included after it
// is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCameraDialog)
#include "tst_camera_dialog.moc"
