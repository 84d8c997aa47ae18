#ifndef TEXTBROWSER_H
#define TEXTBROWSER_H

#include <QTextEdit>

class QAction;
class QContextMenuEvent;

// The event display's read-only pane; its context menu offers "Clear".
class TextBrowser : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextBrowser(QWidget *parent = nullptr);
    ~TextBrowser() override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QAction *clearAction;
};

#endif
