#ifndef MEASUREDIALOG_H
#define MEASUREDIALOG_H

#include "Requester.h"
#include "ui_MeasureDialog.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QMutex>
#include <QTimer>
#include <QVector>

struct BackendVersions;
class IOManager;
class OrvenaParser;
class TableWidget;

// One sample of a tool's tip: the frame's time stamp and the tip position.
struct ts_pos_3d {
    double ts;
    double x;
    double y;
    double z;
};

// Collects tip positions of the measurement tools: while a tool reports full
// quality with its button 1 held for the measurement duration, the mean of
// that span becomes one point of the tool's table. The analysis runs on the
// link's dispatch thread; what it shows reaches the GUI thread queued.
class MeasureDialog : public QDialog, public Requester
{
    Q_OBJECT
public:
    static constexpr int LineBufferSize = 10240;

    MeasureDialog(IOManager *manager, QWidget *parent, BackendVersions *versions);
    ~MeasureDialog() override;

    int set_ascii_data(const char *key, const char *line) override;
    void set_mea_started() override;
    void set_mea_stopped() override;
    void about_to_exit();

    // Mean of the samples into result; an empty list leaves result as it is.
    static void compute_mean_pos(QList<ts_pos_3d> samples, float *result);

    Ui_MeasureDialogClass &form() { return ui; }
    QList<TableWidget *> tableList() const { return tables; }
    bool hasParser();

signals:
    void change_current_tab_signal(int id);
    void show_interupt_text_signal(bool show);
    void update_progressbar_signal(double progress);

public slots:
    int update_and_exec();

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_clear_clicked();
    void on_pushButton_add_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_start_clicked();
    void on_exit_button_clicked();
    void reject() override;
    void onShowDlg();
    void onHideDlg();
    void resizeEvent(QResizeEvent *event) override;
    void update_current_tab(int tab_num);
    void update_view();
    void update_tab_icon();
    void change_current_tab_slot(int tab_num);
    void show_interupt_text_slot(bool show);
    void update_progressbar_slot(double progress);

private:
    bool is_mt_available();
    bool get_max_mt(int &value);
    bool get_num_mt(int &value);
    bool get_mt_duration(double &value);
    void setup_tab();
    void add_default_tab();
    TableWidget *addToolTab(int index);
    enum class DisplayResult { Failed, NoTool, Ok };
    DisplayResult update_display();
    void update_cali_info();
    bool start_tracking();
    void stop_tracking_measure();
    void start_measure(int tool);
    void analyse_data(int tool);
    void five_button_disable(bool disable);
    void update_buttons();
    bool start_button_checked();
    bool add_button_checked();
    bool delete_button_checked();
    bool save_button_checked();
    bool clear_button_checked();
    void set_table_column_width();
    void clear_all_table_content();
    void setKeys(bool on);
    TableWidget *currentTable() const;
    bool currentToolCalibrated() const;
    void report(const QString &text);
    void deliverPoint(int tool, float x, float y, float z);

    Ui_MeasureDialogClass ui;
    IOManager *manager;
    BackendVersions *versions;
    char lineBuffer[LineBufferSize];
    QMutex dataLock;
    QTimer viewTimer;
    OrvenaParser *parser = nullptr;
    double progress = 0.0;
    QIcon redIcon;
    QIcon greenIcon;
    QIcon greyIcon;
    int maxTools = 0;
    int numTools = 0;
    double duration = 0.0;
    unsigned int currentTab = 0;
    QVector<bool> tipCalibrated;
    QList<TableWidget *> tables;
    QVector<bool> visible;
    QVector<QList<ts_pos_3d>> samples;
    bool toolTabs = false;
    bool keysRegistered = false;
    // Points are taken only while the dialog is open: one completed while it
    // closes must not appear in a table at the next opening.
    bool acceptPoints = false;
};

#endif
