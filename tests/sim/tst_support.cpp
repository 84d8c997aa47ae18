// The test helpers other suites rely on: answering modal boxes, the temporary
// HOME, the ordered-subsequence check and the frame-loss verdict of a hold.
#include "DialogRun.h"
#include "HoldFrames.h"
#include "ModalAnswerer.h"
#include "SimFixture.h"
#include "TempHome.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

class TestSupport : public QObject
{
    Q_OBJECT
private slots:
    void answersBoxesByButtonText_data();
    void answersBoxesByButtonText();
    void unexpectedBoxIsRejectedNotHung();
    void answerIsForTheNextWindow();
    void windowOpenAtTheStartIsLeftAlone();
    void formUnderTestIsLeftAlone();
    void formRunByTheTestIsLeftAlone_data();
    void formRunByTheTestIsLeftAlone();
    void leftAloneFormStaysSoWhenShownAgain_data();
    void leftAloneFormStaysSoWhenShownAgain();
    void waitingBoxTakesTheAnswerQueuedForIt_data();
    void waitingBoxTakesTheAnswerQueuedForIt();
    void fileDialogGetsTypedName();
    void scriptFollowsNestedWindows();
    void classFilterLeavesOtherWindows();
    void waitsForEnabledButton();
    void tempHome();
    void orderedSubsequence_data();
    void orderedSubsequence();
    void holdFramesVerdict_data();
    void holdFramesVerdict();
};

void TestSupport::answersBoxesByButtonText_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("expected");

    QTest::newRow("Yes") << "Yes" << int(QMessageBox::Yes);
    QTest::newRow("&No with the mnemonic") << "&No" << int(QMessageBox::No);
    QTest::newRow("custom button with a literal '&', as shown") << "Save &quit" << 1000;
    QTest::newRow("custom button with a literal '&', as written") << "Save &&&quit" << 1000;
}

void TestSupport::answersBoxesByButtonText()
{
    QFETCH(QString, answer);
    QFETCH(int, expected);

    ModalAnswerer answerer;
    answerer.answer(answer);
    QMessageBox box(QMessageBox::Question, "Quit Orvena2", "Measurement is active. Stop measurement? ",
                    QMessageBox::Yes | QMessageBox::No);
    QPushButton *custom = box.addButton("Save &&&quit", QMessageBox::AcceptRole);
    const int r = box.exec();
    const int got = box.clickedButton() == custom ? 1000 : r;
    QCOMPARE(got, expected);
    QCOMPARE(answerer.titles(), QStringList{"Quit Orvena2"});
    QCOMPARE(answerer.texts(), QStringList{"Measurement is active. Stop measurement? "});
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.problems().isEmpty());
}

void TestSupport::unexpectedBoxIsRejectedNotHung()
{
    ModalAnswerer answerer;
    answerer.answer("Retry");
    QMessageBox box(QMessageBox::Warning, "Error", "Failed to open", QMessageBox::Ok | QMessageBox::Cancel);
    box.exec();
    QCOMPARE(answerer.seen(), 1);
    QCOMPARE(answerer.problems(), QStringList{"no button 'Retry' in box 'Error'"});

    // With a fallback, boxes without a queued answer are answered too.
    answerer.clear();
    answerer.setFallback("OK");
    QMessageBox second(QMessageBox::Information, "Orvena2", "done", QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(second.exec(), int(QMessageBox::Ok));
    QCOMPARE(answerer.titles(), QStringList{"Orvena2"});
}

// Lets the answerer poll a few times while the active window stays as it
// is: a machine slow to run the test's next step.
static void letAnswererPoll()
{
    QTest::qWait(150);
}

static QDialog *formWithButtons(QDialog *form, const QStringList &buttons)
{
    form->setObjectName("Form");
    form->setWindowTitle("Form title");
    new QLabel("Form label", form);
    int result = 10;
    for (const QString &text : buttons) {
        auto *b = new QPushButton(text, form);
        QObject::connect(b, &QPushButton::clicked, form, [form, result] { form->done(result); });
        ++result;
    }
    return form;
}

// An answer is for the window the code opens next, never for one already
// open when it was queued (the form under test, still the active window when
// the machine is slow): that window is neither recorded nor answered.
void TestSupport::answerIsForTheNextWindow()
{
    QDialog form;
    formWithButtons(&form, {"No"});
    ModalAnswerer answerer;
    int boxResult = -1;
    QTimer::singleShot(0, &form, [&] {
        answerer.answer("No");
        letAnswererPoll();
        if (!form.isVisible())
            return;   // the answer went to the form
        QMessageBox box(QMessageBox::Question, "Sure?", "Really?", QMessageBox::Yes | QMessageBox::No, &form);
        boxResult = box.exec();
        form.done(7);
    });
    QCOMPARE(form.exec(), 7);
    QCOMPARE(boxResult, int(QMessageBox::No));
    QCOMPARE(answerer.titles(), QStringList{"Sure?"});
    QCOMPARE(answerer.texts(), QStringList{"Really?"});
    QVERIFY(answerer.problems().isEmpty());

    // A script step may still name such a window.
    QDialog named;
    formWithButtons(&named, {"Close"});
    ModalAnswerer script;
    QTimer::singleShot(0, &named, [&] {
        script.answer("Close");
        script.click("Form", "Close");
    });
    QCOMPARE(named.exec(), 10);
    QVERIFY(script.done());
}

// A window open when the answerer starts is the test's own, fallback or not.
void TestSupport::windowOpenAtTheStartIsLeftAlone()
{
    QDialog form;
    formWithButtons(&form, {"Yes"});
    int boxResult = -1;
    QStringList titles;
    QTimer::singleShot(0, &form, [&] {
        ModalAnswerer answerer;
        answerer.setFallback("Yes");
        letAnswererPoll();
        QMessageBox box(QMessageBox::Question, "Sure?", "Really?", QMessageBox::Yes | QMessageBox::No, &form);
        boxResult = box.exec();
        titles = answerer.titles();
        form.done(7);
    });
    QCOMPARE(form.exec(), 7);
    QCOMPARE(boxResult, int(QMessageBox::Yes));
    QCOMPARE(titles, QStringList{"Sure?"});
}

// The form a test runs is left to its runner, however long it takes to
// settle: another answerer neither records it nor spends its fallback on it.
void TestSupport::formUnderTestIsLeftAlone()
{
    QDialog form;
    formWithButtons(&form, {"Yes"});
    ModalAnswerer answerer;
    answerer.setFallback("Yes");
    int boxResult = -1;
    int polls = 0;
    const int r = runDialogWhileOpen(
        &form, [&] { return form.exec(); },
        [&] {
            QMessageBox box(QMessageBox::Question, "Sure?", "Really?", QMessageBox::Yes | QMessageBox::No, &form);
            boxResult = box.exec();
        },
        [&] {
            if (polls++ == 0)
                letAnswererPoll();
            return polls > 1;
        });
    QCOMPARE(r, int(QDialog::Rejected));
    QCOMPARE(boxResult, int(QMessageBox::Yes));
    QCOMPARE(answerer.titles(), QStringList{"Sure?"});
}

void TestSupport::formRunByTheTestIsLeftAlone_data()
{
    QTest::addColumn<QString>("run");      // how the test runs its form
    QTest::addColumn<QString>("answer");   // how the test answers the code's box

    QTest::newRow("exec, answer queued") << "exec" << "queued";
    QTest::newRow("open, fallback") << "open" << "fallback";
    QTest::newRow("show, script step for the box") << "show" << "script";
    QTest::newRow("a second form over the first, answer queued") << "nested" << "queued";
}

// A form the test runs itself after it has queued the answers for the code's
// boxes, however slowly it comes up, is neither recorded nor answered.
void TestSupport::formRunByTheTestIsLeftAlone()
{
    QFETCH(QString, run);
    QFETCH(QString, answer);

    ModalAnswerer answerer;
    if (answer == "queued")
        answerer.answer("No");
    else if (answer == "fallback")
        answerer.setFallback("No");
    else
        answerer.click("Sure?", "No");
    QDialog form;
    formWithButtons(&form, {"No"});
    int boxResult = -1;
    // The code under test asks over the form, on a machine slow to get there.
    auto ask = [&] {
        letAnswererPoll();
        if (!form.isVisible())
            return;   // the answer went to the form
        QMessageBox box(QMessageBox::Question, "Sure?", "Really?", QMessageBox::Yes | QMessageBox::No, &form);
        boxResult = box.exec();
        form.done(7);
    };
    int result = -1;
    if (run == "exec") {
        QTimer::singleShot(0, &form, ask);
        result = form.exec();
    } else if (run == "open" || run == "show") {
        if (run == "open") {
            form.open();
        } else {
            form.setWindowModality(Qt::ApplicationModal);
            form.show();
        }
        ask();
        result = form.result();
    } else {
        QDialog outer;
        formWithButtons(&outer, {"No"});
        QTimer::singleShot(0, &outer, [&] {
            QTimer::singleShot(0, &form, ask);
            result = form.exec();
            outer.done(8);
        });
        QCOMPARE(outer.exec(), 8);
    }
    QCOMPARE(result, 7);
    QCOMPARE(boxResult, int(QMessageBox::No));
    QCOMPARE(answerer.titles(), QStringList{"Sure?"});
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY(answerer.problems().isEmpty());
}

void TestSupport::leftAloneFormStaysSoWhenShownAgain_data()
{
    QTest::addColumn<QString>("answerer");
    QTest::newRow("made for no class, fallback") << "any";
    QTest::newRow("made for the form's class, fallback") << "class";
    QTest::newRow("handler for the form's class") << "handler";
    QTest::newRow("script step for the box") << "script";
}

// A form open when the answerer starts is the test's, also once it has hidden
// while the work it started ran and shows again.
void TestSupport::leftAloneFormStaysSoWhenShownAgain()
{
    QFETCH(QString, answerer);

    QDialog form;
    formWithButtons(&form, {"Yes"});
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    std::unique_ptr<ModalAnswerer> a;
    if (answerer == "any" || answerer == "script") {
        a = std::make_unique<ModalAnswerer>();
        if (answerer == "script")
            a->click("Sure?", "Yes");
        else
            a->setFallback("Yes");
    } else if (answerer == "class") {
        a = std::make_unique<ModalAnswerer>("QDialog");
        a->setFallback("Yes");
    } else {
        a = std::make_unique<ModalAnswerer>("QDialog", [](QWidget *w, int) {
            return qobject_cast<QMessageBox *>(w) && clickButtonByText(w, "Yes");
        });
    }
    letAnswererPoll();
    // The work hides the form, asks, and shows the form again.
    form.hide();
    QMessageBox box(QMessageBox::Question, "Sure?", "Really?", QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.exec(), int(QMessageBox::Yes));
    form.show();
    letAnswererPoll();
    QVERIFY(form.isVisible());
    QCOMPARE(a->titles(), QStringList{"Sure?"});
    QVERIFY(a->unexpected().isEmpty());
    form.done(7);
}

void TestSupport::waitingBoxTakesTheAnswerQueuedForIt_data()
{
    QTest::addColumn<QString>("queue");
    QTest::newRow("answer") << "answer";
    QTest::newRow("answer when enabled") << "answerWhenEnabled";
    QTest::newRow("file name") << "answerFile";
}

// A box the answerer has seen and that waits for its answer is the code's:
// the answer the test queues once it has seen the question is for it.
void TestSupport::waitingBoxTakesTheAnswerQueuedForIt()
{
    QFETCH(QString, queue);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = QFileInfo(dir.filePath("report.txt")).absoluteFilePath();
    ModalAnswerer answerer;   // nothing queued yet: the box waits
    QTimer decide;
    connect(&decide, &QTimer::timeout, this, [&] {
        if (answerer.seen() == 0)
            return;
        decide.stop();
        if (queue == "answer")
            answerer.answer("No");
        else if (queue == "answerWhenEnabled")
            answerer.answerWhenEnabled("No");
        else
            answerer.answerFile(path);
    });
    decide.start(10);
    // A guard for a slow machine: a box left open fails the test, not hangs it.
    QObject guard;
    QTimer::singleShot(30000, &guard, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w))
                if (d->isVisible())
                    d->reject();
    });
    if (queue == "answerFile") {
        const QString name = QFileDialog::getSaveFileName(nullptr, "Save report", dir.path(), "Text (*.txt)", nullptr,
                                                          QFileDialog::DontUseNativeDialog);
        QCOMPARE(QFileInfo(name).absoluteFilePath(), path);
        QCOMPARE(answerer.titles(), QStringList{"Save report"});
    } else {
        QMessageBox box(QMessageBox::Question, "Sure?", "Really?", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.exec(), int(QMessageBox::No));
        QCOMPARE(answerer.titles(), QStringList{"Sure?"});
    }
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.problems().isEmpty());
}

void TestSupport::fileDialogGetsTypedName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ModalAnswerer answerer;
    answerer.answerFile(dir.filePath("report.txt"));
    const QString name = QFileDialog::getSaveFileName(nullptr, "Save report", dir.path(), "Text (*.txt)", nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    QCOMPARE(QFileInfo(name).absoluteFilePath(), QFileInfo(dir.filePath("report.txt")).absoluteFilePath());
    QCOMPARE(answerer.titles(), QStringList{"Save report"});
}

// A script: a form, a box over it, the form again; a window it does not
// expect is rejected and named.
void TestSupport::scriptFollowsNestedWindows()
{
    QDialog form;
    form.setObjectName("FormClass");
    auto *ask = new QPushButton("Ask", &form);
    auto *close = new QPushButton("Close", &form);
    connect(close, &QPushButton::clicked, &form, &QDialog::accept);
    int boxResult = -1;
    connect(ask, &QPushButton::clicked, &form, [&] {
        QMessageBox box(QMessageBox::Question, "Sure?", "Really?", QMessageBox::Yes | QMessageBox::No, &form);
        boxResult = box.exec();
        QMessageBox stray(QMessageBox::Information, "Stray", "not in the script", QMessageBox::Ok, &form);
        stray.exec();
    });
    ModalAnswerer script;
    script.click("FormClass", "Ask").click("Sure?", "No").click("FormClass", "Close");
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QVERIFY(script.done());
    QCOMPARE(boxResult, int(QMessageBox::No));
    QCOMPARE(script.titles(), (QStringList{"", "Sure?", "Stray"}));
    QCOMPARE(script.boxTexts(), (QStringList{"Really?", "not in the script"}));
    QCOMPARE(script.unexpected().size(), 1);
    QVERIFY(script.unexpected().first().endsWith("/ Stray"));
}

// Made for one class, the answerer leaves every other window alone.
void TestSupport::classFilterLeavesOtherWindows()
{
    QDialog form;
    form.setObjectName("FormClass");
    auto *ask = new QPushButton("Ask", &form);
    int boxResult = -1;
    connect(ask, &QPushButton::clicked, &form, [&] {
        QMessageBox box(QMessageBox::Question, "Sure?", "Really?", QMessageBox::Yes | QMessageBox::No, &form);
        boxResult = box.exec();
        form.accept();
    });
    ModalAnswerer boxes("QMessageBox");
    boxes.setFallback("Yes");
    int calls = 0;
    ModalAnswerer forms("QDialog", [&](QWidget *w, int index) {
        if (w != &form)
            return false;   // the box: the other answerer's
        // Called again on every poll until it reports the window handled.
        if (++calls < 3 || index != 0)
            return false;
        QMetaObject::invokeMethod(ask, "click", Qt::QueuedConnection);
        return true;
    });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(boxResult, int(QMessageBox::Yes));
    QCOMPARE(boxes.titles(), QStringList{"Sure?"});
    QCOMPARE(calls, 3);
    // The box is a QDialog too: the form's handler is done with its one form.
    QCOMPARE(forms.seen(), 2);
}

// A button that becomes enabled later is clicked then, not refused.
void TestSupport::waitsForEnabledButton()
{
    QMessageBox box(QMessageBox::Question, "Check", "Checking...", QMessageBox::Ok | QMessageBox::Cancel);
    box.button(QMessageBox::Ok)->setEnabled(false);
    QTimer::singleShot(300, &box, [&] { box.button(QMessageBox::Ok)->setEnabled(true); });
    ModalAnswerer answerer;
    answerer.answerWhenEnabled("OK");
    QCOMPARE(box.exec(), int(QMessageBox::Ok));
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.problems().isEmpty());
}

void TestSupport::tempHome()
{
    const QByteArray before = qgetenv("HOME");
    QString path;
    {
        TempHome home;
        QVERIFY(home.isValid());
        path = home.path();
        QCOMPARE(QDir::homePath(), QDir::cleanPath(path));
        QCOMPARE(qgetenv("HOME"), path.toLocal8Bit());
        QVERIFY(QDir().mkpath(path + "/.BEX/Orvena2"));
    }
    QCOMPARE(qgetenv("HOME"), before);
    QVERIFY(!QDir(path).exists());
}

void TestSupport::orderedSubsequence_data()
{
    QTest::addColumn<QStringList>("haystack");
    QTest::addColumn<QStringList>("needles");
    QTest::addColumn<bool>("expected");

    const QStringList wire{"orvena2 get status active", "orvena2 tracking start", "orvena2 get status active",
                           "orvena2 getmsg"};
    QTest::newRow("interleaved") << wire << QStringList{"orvena2 tracking start", "orvena2 getmsg"} << true;
    QTest::newRow("repeated needle needs two") << wire
                                               << QStringList{"orvena2 get status active", "orvena2 get status active"}
                                               << true;
    QTest::newRow("wrong order") << wire << QStringList{"orvena2 getmsg", "orvena2 tracking start"} << false;
    QTest::newRow("too many") << wire << QStringList{"orvena2 getmsg", "orvena2 getmsg"} << false;
    QTest::newRow("no needles") << wire << QStringList() << true;
    QTest::newRow("empty haystack") << QStringList() << QStringList{"x"} << false;
}

void TestSupport::orderedSubsequence()
{
    QFETCH(QStringList, haystack);
    QFETCH(QStringList, needles);
    QFETCH(bool, expected);
    QCOMPARE(isOrderedSubsequence(haystack, needles), expected);
}

namespace {

// A link that only takes the registrations of data-line readers.
class RegistrationLink : public IOManager
{
public:
    RegistrationLink() : IOManager(nullptr) {}
    int register_request(const char *key, Requester *) override
    {
        keys.append(QString::fromLatin1(key));
        return 0;
    }
    int unregister_request(const char *key, Requester *) override
    {
        keys.removeOne(QString::fromLatin1(key));
        return 0;
    }
    int execute_command(char *, const char *) override { return -222; }
    QStringList keys;
};

} // namespace

void TestSupport::holdFramesVerdict_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QStringList>("replies");   // the stand-in's answers in turn, the last one repeated
    QTest::addColumn<QStringList>("lines");     // handed out by the link before the verdict is asked
    QTest::addColumn<QStringList>("later");     // handed out while the verdict waits
    QTest::addColumn<int>("expected");

    const QStringList hold{"ok 11 13"};
    const QStringList none;
    QTest::newRow("every frame delivered") << 1 << hold << QStringList{"fr 10", "fr 11", "fr 12", "fr 13", "fr 14"}
                                           << none << 0;
    QTest::newRow("first frame lost") << 1 << hold << QStringList{"fr 10", "fr 12", "fr 13", "fr 14"} << none << 1;
    QTest::newRow("middle frame lost") << 1 << hold << QStringList{"fr 10", "fr 11", "fr 13", "fr 14"} << none << 1;
    QTest::newRow("last frame lost") << 1 << hold << QStringList{"fr 10", "fr 11", "fr 12", "fr 14"} << none << 1;
    QTest::newRow("a hold of one frame, delivered") << 1 << QStringList{"ok 12 12"}
                                                    << QStringList{"fr 11", "fr 12", "fr 13"} << none << 0;
    QTest::newRow("a hold of one frame, lost") << 1 << QStringList{"ok 12 12"} << QStringList{"fr 11", "fr 13"}
                                               << none << 1;
    QTest::newRow("other lines between the frames")
        << 1 << hold << QStringList{"fr 11", "6dmt2 1 [1.000 0 0]", "fr 12", "fr x", "fr 13", "ts 4.5", "fr 14"}
        << none << 0;
    // The link keeps the newest of the datagrams queued for it, so the
    // hand-out order is not the frames' order.
    QTest::newRow("a later frame before the last one") << 1 << hold << QStringList{"fr 11", "fr 12", "fr 14", "fr 13"}
                                                       << none << 0;
    QTest::newRow("later frame handed out while waiting") << 1 << hold << QStringList{"fr 10", "fr 11", "fr 12"}
                                                          << QStringList{"fr 13", "fr 14"} << 0;
    QTest::newRow("last frame lost, a later one while waiting") << 1 << hold << QStringList{"fr 11", "fr 12"}
                                                                << QStringList{"fr 14"} << 1;
    QTest::newRow("no later frame") << 1 << hold << QStringList{"fr 10", "fr 11", "fr 12", "fr 13"} << none << -1;
    QTest::newRow("no frame at all") << 1 << hold << none << none << -1;
    QTest::newRow("held, then over") << 1 << QStringList{"err tool held", "err tool held", "ok 11 13"}
                                     << QStringList{"fr 10", "fr 11", "fr 12", "fr 13", "fr 14"} << none << 0;
    QTest::newRow("held for good") << 1 << QStringList{"err tool held"}
                                   << QStringList{"fr 10", "fr 11", "fr 12", "fr 13", "fr 14"} << none << -1;
    QTest::newRow("no hold yet") << 1 << QStringList{"err no hold"} << QStringList{"fr 10", "fr 11"} << none << -1;
    QTest::newRow("stand-in unreachable") << 1 << QStringList{"err no reply"} << QStringList{"fr 10", "fr 14"}
                                          << none << -1;
    const QStringList delivered{"fr 10", "fr 11", "fr 12", "fr 13", "fr 14", "fr 15", "fr 16"};
    QTest::newRow("last before first") << 1 << QStringList{"ok 13 11"} << delivered << none << -1;
    QTest::newRow("one number") << 1 << QStringList{"ok 11"} << delivered << none << -1;
    QTest::newRow("three numbers") << 1 << QStringList{"ok 11 13 15"} << delivered << none << -1;
    QTest::newRow("not a number") << 1 << QStringList{"ok 11 x3"} << delivered << none << -1;
    QTest::newRow("tool 3") << 3 << hold << delivered << none << 0;
    QTest::newRow("tool 12") << 12 << hold << delivered << none << 0;
}

// The verdict that lets a hold be measured again: 1 only when a frame of the
// stand-in's last hold never reached the program, 0 when all did, -1 when it
// cannot tell.
void TestSupport::holdFramesVerdict()
{
    QFETCH(int, tool);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, later);
    QFETCH(int, expected);

    RegistrationLink link;
    QStringList requests;
    {
        HoldFrames frames(&link);
        QVERIFY(frames.isRegistered());
        QCOMPARE(link.keys, QStringList{"fr"});
        for (const QString &line : qAsConst(lines))
            frames.set_ascii_data("fr", line.toLatin1().constData());
        QObject whileWaiting;
        QTimer::singleShot(0, &whileWaiting, [&] {
            for (const QString &line : qAsConst(later))
                frames.set_ascii_data("fr", line.toLatin1().constData());
        });
        auto ask = [&](const QString &request) {
            requests << request;
            return replies.size() > 1 ? replies.takeFirst() : replies.first();
        };
        // Nothing more comes where no verdict is due: a short wait tells.
        QCOMPARE(frames.lostInLastHold(ask, tool, expected == -1 ? 300 : 60000), expected);
    }
    QVERIFY(link.keys.isEmpty());
    const QString request = QStringLiteral("mt hold frames b") + QString::number(tool).rightJustified(2, '0');
    requests.removeDuplicates();
    QCOMPARE(requests, QStringList{request});
}

QTEST_MAIN(TestSupport)
#include "tst_support.moc"
