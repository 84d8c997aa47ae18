#ifndef FINGERTRACKINGDATADISPLAY_H
#define FINGERTRACKINGDATADISPLAY_H

#include <QMutex>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "FingertrackingGl.h"
#include "Requester.h"
#include "ui_FingertrackingDataDisplay.h"

class IOManager;
class QDomElement;
class QTreeWidgetItem;
struct BackendVersions;

// One hand row of the display.
struct hand_extension_type
{
    int finger_count = 0;
    QTreeWidgetItem *row_item = nullptr;   // owned by the tree
    bool has_geometry = false;
    bool expanded = false;                 // kept across measurements and in the preferences
};

// The dock's tree of hands and fingers from the "gl" lines: the dispatch
// thread parses into preallocated records; a 200 ms tick redraws.
class FingertrackingDataDisplay : public QWidget, public Requester
{
    Q_OBJECT
public:
    FingertrackingDataDisplay(IOManager *link, QWidget *parent, BackendVersions *versions, QString module_version);
    ~FingertrackingDataDisplay() override;

    void about_to_exit();

    int set_ascii_data(const char *key, const char *line) override;
    void set_mea_started() override;
    void set_mea_stopped() override;

    // Preferences.
    void loadSettings();
    void readSettings(const QDomElement &element);
    void saveSettings();
    QString preferencesFile() const;

    Ui_FingertrackingDataDisplayClass ui;

    // For tests and benchmarks: state the operator sees through the tree.
    bool handCoordinates() const { return hand_coordinates; }
    bool isExpanded(int hand) const { return hand >= 0 && hand < kMaxGloveHands && extensions[hand].expanded; }
    int numberOfHands() const { return number_of_hands; }
    bool measuring() const { return measuring_; }
    void tick() { onUpdateDataDisplay(); }

    // The angles shown for a rotation (degrees, single precision).
    static void displayAngles(const float rot[9], float *rx, float *ry, float *rz);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void onUpdateDataDisplay();
    void on_radioButton_hand_toggled(bool checked);
    void on_treeWidget_itemExpanded(QTreeWidgetItem *item);
    void on_treeWidget_itemCollapsed(QTreeWidgetItem *item);
    void set_mea_started_deferred();

private:
    void report(const QString &text);
    void activateOutputGlIfNeeded();
    void updateInfosFromObx();
    void initHands();
    void initHandsExtensions();
    int parseGl(char *line);
    void updateBackOfTheHandIsTracked();
    void updateDisplay();
    void addHandToTree(int i);
    void addFingerToHand(int k, QTreeWidgetItem *row);
    void drawInitChars(int i);
    void updateFingervalues(int i);
    void repaintFingerValues();
    void setupTreeViewWidget();
    void fitColumns();
    void update_radioButton_hand();
    void setExpanded(QTreeWidgetItem *item, bool expanded);

    IOManager *link;
    BackendVersions *versions;
    QMutex dataLock;
    QTimer updateTimer;
    QString preferencesFolder;
    char lineBuffer[kGlLineBuffer];
    std::vector<bex_glove_type> hands;
    QStringList geometryTexts;
    hand_extension_type extensions[kMaxGloveHands];
    int number_of_hands = -1;
    bool hand_coordinates = true;
    bool react_to_radio_buttons = false;
    bool measuring_ = false;
    bool registeredGl = false;
    bool registeredMea = false;
};

#endif
