#ifndef MONITORMODEDOCKWIDGET_H
#define MONITORMODEDOCKWIDGET_H

#include <QDockWidget>

// A monitor dock that can also be shown full screen on the screen it is on;
// a floating or full-screen dock docks back when it is closed.
class MonitorModeDockWidget : public QDockWidget
{
    Q_OBJECT
public:
    explicit MonitorModeDockWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    MonitorModeDockWidget(const QString &title, QWidget *parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());

    void setFloating(bool floating);
    void showNormal();
    void showFullscreen();
    bool isFullscreenShown() const { return isFullScreen(); }

private slots:
    void on_visibilityChanged(bool visible);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void init();

    int remembered_height = 0;
};

#endif
