/*
 * Declares the update assistant wizard. Its public slots handle start-up timers, receiver signals
 * and page changes, while its private state holds the page pointers, the start-up flags, the
 * constraint lines and the buffer for the hardware report.
 */
#ifndef OBXUPDATEWIZARD_H
#define OBXUPDATEWIZARD_H

#include <QDomNode>
#include <QStringList>
#include <QWizard>

#include <functional>

class FinishPage;
class IntroPage;
class IOManager;
class NewFeatureDialog;
class ObxUpdateMessageReceiver;
class QPushButton;
class UpdatePage;
struct BackendVersions;

// The update assistant: intro (list), update (transfer) and finish pages.
class ObxUpdateWizard : public QWizard
{
    Q_OBJECT
public:
    ObxUpdateWizard(IOManager *link, QWidget *parent, BackendVersions *versions, QString moduleVersion,
                    NewFeatureDialog *whatsNew);
    ~ObxUpdateWizard() override;

    void on_about_to_exit();
    void initMessageReceiver();
    int obxForUpdate();
    // True only if the last update gate read yes for cascade wol_slaves.
    bool getIsCascadeWolActive() const { return cascadeWolActive; }
    void loadSettings();
    void readSettings(const QDomElement &element);
    void saveSettingsToXml();

    void read_update_constrain_xml();
    void read_update_constrain_xml_level1(const QDomNode &element);
    void read_update_constrain_xml_level2(const QDomNode &entry, QString parentTag);
    QString getXmlNodeText(QString name, const QDomNode &node);
    QString translateString(const QString &key);
    bool is_update_possible();
    void export_hardware_info(QStringList matches);
    void writeToFile(const QString &line);

    QString settingsDirectory() const { return settingsDir; }
    QString hardwareInfoPath() const { return hardwareInfoFilePath; }
    QStringList incompatibleHardware() const { return incompatibleHardwareLines; }
    bool showWhatsNewAtStart() const { return showAtStart; }
    bool checkAtStart() const { return checkOnStart; }

    IntroPage *introPage() const { return intro; }
    UpdatePage *updatePage() const { return update; }
    FinishPage *finishPage() const { return finish; }

    // What ends the application's event loop; tests put a spy here.
    static void setQuitHook(std::function<void()> hook);

public slots:
    int update_and_exec();
    void onCloseWizard();
    void onCloseApplication();
    void onNextOrBackClicked(int id);
    void onTimer();
    void on_timer_show_new_feature();
    void onSendCheckForOldFrontendOrBackend(bool check);
    void onSendShowFeature();
    void onDisplayMsgNoValidIp();
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString hardwareLine(const QString &raw) const;
    void collectHardwareInfo(const QStringList &matches);
    void sendEvent(const QString &text);

    IntroPage *intro;
    UpdatePage *update;
    FinishPage *finish;
    IOManager *ioManager;
    BackendVersions *backendVersions;
    ObxUpdateMessageReceiver *receiver;
    // Whether What's New opens at start; the destructor saves it.
    bool showAtStart;
    // Set true in the constructor, after which receiver messages may change it before onTimer
    // reads it.
    bool checkOnStart;
    // True once the finish page is reached; it suppresses the reopen hint on close.
    bool updateFinished;
    QString settingsDir;
    NewFeatureDialog *newFeatureDialog;
    QString constrainFilePath;
    // Lines such as cpu_cores 4 taken from the constraint file; when empty, no hardware check is
    // made.
    QStringList incompatibleHardwareLines;
    QString hardwareInfoFilePath;
    bool cascadeWolActive;
    QString appDir;
    // Set by on_about_to_exit; afterwards onCloseWizard no longer queries the server exemplar.
    bool shuttingDown;
    QByteArray hardwareInfo;   // the file's lines while they are collected
};

#endif
