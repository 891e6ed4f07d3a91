#include "drills/drillwindow.h"

#include "cards/carddeck.h"
#include "cards/cardpicturestore.h"
#include "drills/drillaccessibility.h"
#include "drills/drilllist.h"
#include "media/media.h"
#include "media/pixelratio.h"
#include "platform/services.h"
#include "ui/menu.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

constexpr int kOpeningPromptDelayMs = 250;

bool SessionState::*openFlagOf(WindowKind kind)
{
    for (const DrillWindowEntry &drill : drillWindows()) {
        if (drill.kind == kind)
            return drill.openFlag;
    }
    qFatal("a drill window that is not in the list of drill windows");
}

// The card a deck's canvas (0: deck 1's) shows in this state of the decks.
std::int32_t cardOfDeck(const DeckState &decks, std::size_t canvasIndex)
{
    return canvasIndex == 0 ? decks.card1Number : decks.card2Number;
}

} // namespace

DrillWindow::DrillWindow(const DrillDesign &design)
    : TillwiseWindow(design.frame)
    , m_roles(design.roles)
    , m_openFlag(openFlagOf(design.frame.kind))
{
    m_scoreLabel = control<StaticText>(m_roles.scoreLabel);
    m_questionsLabel = control<StaticText>(m_roles.questionsLabel);
    m_correctAnswerLabel = control<StaticText>(m_roles.correctAnswerLabel);
    announceWhenShown(m_correctAnswerLabel);
    m_okButton = control<QAbstractButton>(m_roles.okButton);
    for (const char *name : m_roles.canvases)
        control<Canvas>(name);

    connect(m_okButton, &QAbstractButton::clicked, this, &DrillWindow::continueStep);
    if (m_roles.offscreenOkButton != nullptr) {
        auto *offscreen = control<QAbstractButton>(m_roles.offscreenOkButton);
        // Never seen, so the keyboard never stops on it; Return reaches it.
        offscreen->setFocusPolicy(Qt::NoFocus);
        connect(offscreen, &QAbstractButton::clicked, this, &DrillWindow::offscreenOkAction);
    }
    if (m_roles.listenButton != nullptr) {
        auto *listen = control<QAbstractButton>(m_roles.listenButton);
        const QImage icon = Media::pListenButton_th1();
        listen->setIcon(QPixmap::fromImage(icon));
        listen->setIconSize(icon.deviceIndependentSize().toSize()); // layout size, whatever the art's pixel ratio
        listen->setAccessibleName(QStringLiteral("Listen"));
        connect(listen, &QAbstractButton::clicked, this, &DrillWindow::BevelButton11_Action);
    }
    for (const char *name : m_roles.canvases)
        control<Canvas>(name)->setAccessibleName(QStringLiteral("Coin card"));

    QList<QAbstractButton *> returnOrder;
    for (const char *name : m_roles.returnButtons)
        returnOrder.append(control<QAbstractButton>(name));
    setReturnButtons(returnOrder);

    // The opening prompt is spoken once, a moment after the window appears.
    Timer1.setSingleShot(true);
    Timer1.setInterval(kOpeningPromptDelayMs);
    connect(&Timer1, &QTimer::timeout, this, &DrillWindow::Timer1_Action);
    Timer1.start();
}

void DrillWindow::Event_Open()
{
    mGlobals.*m_openFlag = true;
    prepareOpening();
    writeScoreLabel();
    writeQuestionsLabel(mGlobals.iQuestionsRemaining);
    drawOpeningCards();
    // A card store that cannot be read ends the program inside the draw.
    if (isClosed())
        return;
    mSetQuestion();
}

void DrillWindow::Event_EnableMenuItems(Menu &menu)
{
    menu.item(QStringLiteral("FileEndThisRound"))->setEnabled(true);
}

void DrillWindow::_FileEndThisRound_Action()
{
    Media::play(Media::myBeep());
    Windows::show(WindowKind::ExerciseSelection);
    close();
}

void DrillWindow::Event_Close()
{
    mGlobals.*m_openFlag = false;
    Timer1.stop();
    // A picture still being read finishes on its own and is dropped.
    m_next.reset();
}

void DrillWindow::Timer1_Action()
{
    if (isClosed())
        return;
    mGlobals.bReadyToSpeak = true;
    services().speech->speak(m_roles.openingPrompt != nullptr ? QString::fromUtf8(m_roles.openingPrompt) : questionText());
}

void DrillWindow::BevelButton11_Action()
{
    if (m_correctAnswerLabel->isHidden())
        services().speech->speak(questionText());
    else
        services().speech->speak(questionText() + QStringLiteral("  ") + m_correctAnswerLabel->text());
}

QString DrillWindow::questionText() const
{
    return m_roles.questionLabel != nullptr ? control<StaticText>(m_roles.questionLabel)->text() : QString();
}

void DrillWindow::speakQuestionIfReady()
{
    repaint();
    if (mGlobals.bReadyToSpeak)
        services().speech->speak(questionText());
}

void DrillWindow::answer(std::int32_t value)
{
    if (m_busy || isClosed())
        return;
    iAnswerIs = value;
    mCheckAnswer();
}

void DrillWindow::mCheckAnswer()
{
    if (m_busy || isClosed())
        return;
    if (answerIsRight())
        rightAnswer();
    else
        wrongAnswer();
}

void DrillWindow::rightAnswer()
{
    beginRightAnswer();
    mGlobals.iScore += 1;
    writeScoreLabel();
    mGlobals.iTotalQuestions -= 1;
    writeQuestionsLabel(mGlobals.iTotalQuestions);
    m_busy = true;
    playThen(Media::CorrectAnswer(), this, [this] {
        m_busy = false;
        if (isClosed())
            return;
        if (mGlobals.iTotalQuestions != 0)
            nextQuestion(NextAfter::RightAnswer);
        else
            showResults();
    });
    if (mGlobals.iTotalQuestions != 0)
        getNextQuestionReady(NextAfter::RightAnswer);
}

void DrillWindow::wrongAnswer()
{
    mGlobals.iTotalQuestions -= 1;
    writeQuestionsLabel(mGlobals.iTotalQuestions);
    rememberAnsweringControl();
    const QString correct = correctAnswerText();
    if (m_correctAnswerLabel->text() != correct)
        m_correctAnswerLabel->setText(correct);
    m_correctAnswerLabel->setVisible(true);
    m_okButton->setVisible(true);
    m_okButton->setEnabled(true);
    // OK takes the focus before the answer controls are locked: locking the
    // focused one first let Qt pass the focus on down the window, to the
    // Listen picture or to nothing at all, and the pupil was lost.
    m_okButton->setFocus(Qt::OtherFocusReason);
    setAnswerInputEnabled(false);
    // The panel is on screen before the sound starts.
    m_correctAnswerLabel->repaint();
    m_okButton->repaint();
    m_busy = true;
    playThen(Media::WrongAnswer(), this, [this] {
        m_busy = false;
        if (isClosed())
            return;
        repaint();
        services().speech->speak(m_correctAnswerLabel->text());
    });
    if (mGlobals.iTotalQuestions != 0)
        getNextQuestionReady(NextAfter::WrongAnswer);
}

void DrillWindow::continueStep()
{
    if (m_busy || isClosed() || !m_okButton->isEnabled())
        return;
    if (mGlobals.iTotalQuestions == 0) {
        showResults();
        return;
    }
    m_correctAnswerLabel->setVisible(false);
    // The answer controls are back, with the focus, before OK goes away, so
    // the focus never wanders off to whatever follows OK in the window.
    setAnswerInputEnabled(true);
    focusAnsweringControl();
    m_okButton->setVisible(false);
    m_okButton->setEnabled(false);
    endContinue();
    nextQuestion(NextAfter::WrongAnswer);
}

void DrillWindow::rememberAnsweringControl()
{
    QWidget *focus = focusWidget();
    for (const char *name : m_roles.answerInputs) {
        if (control<QWidget>(name) == focus)
            m_answeringControl = focus;
    }
}

void DrillWindow::focusAnsweringControl()
{
    QWidget *target = m_answeringControl;
    if (target == nullptr || !target->isEnabled() || !target->isVisibleTo(this))
        target = m_roles.answerInputs.empty() ? nullptr : control<QWidget>(m_roles.answerInputs.front());
    if (target != nullptr)
        target->setFocus(Qt::OtherFocusReason);
}

void DrillWindow::offscreenOkAction()
{
    if (m_okButton->isEnabled())
        continueStep();
}

void DrillWindow::nextQuestion(NextAfter after)
{
    if (showNextQuestionReady(after))
        return;
    prepareNextQuestion();
    drawNextCards(after);
    if (isClosed())
        return;
    mSetQuestion();
}

void DrillWindow::getNextQuestionReady(NextAfter after)
{
    m_next.reset();
    m_drawingAhead = true;
    std::optional<DrawsAhead> draws = DrawsAhead::take([this, after] {
        prepareNextQuestion();
        drawNextCards(after);
    });
    m_drawingAhead = false;
    if (!draws)
        return;
    QStringList names;
    for (std::size_t i = 0; i < m_roles.canvases.size(); ++i)
        names.append(QStringLiteral("Picture") + QString::number(cardOfDeck(draws->after(), i)));
    const qreal ratio = screenPixelRatio();
    // The worker gets only values: it may outlive this window.
    QFuture<QList<CardPictureRead>> pictures = QtConcurrent::run([store = cardStorePath(), names, ratio] {
        QList<CardPictureRead> read;
        for (const QString &name : names)
            read.append(readCardPicture(store, name, ratio));
        return read;
    });
    m_next = NextQuestion{after, std::move(*draws), ratio, std::move(pictures)};
}

bool DrillWindow::showNextQuestionReady(NextAfter after)
{
    if (!m_next)
        return false;
    const NextQuestion next = std::move(*m_next);
    m_next.reset();
    if (next.after != after || next.pixelRatio != screenPixelRatio() || !next.draws.stillCurrent())
        return false;
    // Waits for a worker still reading (without an event loop), or reads
    // here if none has started on it yet.
    const QList<CardPictureRead> pictures = next.pictures.result();
    // A store that cannot be read is met again by the draw at the change,
    // which says so and quits as it always has.
    for (const CardPictureRead &read : pictures) {
        if (read.store != CardPictureRead::Store::Read)
            return false;
    }
    next.draws.commit();
    // The pictures of the question before are let go once the new ones are
    // on screen: handing their memory back (the worker made it) took the
    // change a millisecond or more.
    QList<QImage> shownBefore;
    for (const char *name : m_roles.canvases)
        shownBefore.append(control<Canvas>(name)->backdrop());
    for (qsizetype i = 0; i < pictures.size(); ++i)
        putCard(int(i), cardOfDeck(next.draws.after(), std::size_t(i)), pictures[i].picture);
    mSetQuestion();
    QTimer::singleShot(0, this, [shownBefore = std::move(shownBefore)] {});
    return true;
}

void DrillWindow::showResults()
{
    // The results window closes this one when it opens.
    Windows::show(WindowKind::Results);
}

void DrillWindow::drawOpeningCards()
{
    for (std::int32_t deck = 1; deck <= std::int32_t(m_roles.canvases.size()); ++deck) {
        mGetRandCard(deck, deckRules());
        showDrawnCard(deck);
    }
}

void DrillWindow::drawNextCards(NextAfter)
{
    for (std::int32_t deck = 1; deck <= std::int32_t(m_roles.canvases.size()); ++deck) {
        freshDraw(deck, deckRules());
        showDrawnCard(deck);
    }
}

void DrillWindow::showCard(int canvasIndex, std::int32_t cardNumber)
{
    // Draws taken ahead show nothing: their pictures are read on a worker.
    if (m_drawingAhead)
        return;
    const QImage picture = mMacLoadPicture(QStringLiteral("Picture") + QString::number(cardNumber));
    if (isClosed())
        return;
    putCard(canvasIndex, cardNumber, picture);
}

void DrillWindow::putCard(int canvasIndex, std::int32_t cardNumber, const QImage &picture)
{
    auto *canvas = control<Canvas>(m_roles.canvases[std::size_t(canvasIndex)]);
    canvas->setBackdrop(picture);
    describeCardOnCanvas(canvas, cardNumber);
}

void DrillWindow::showDrawnCard(std::int32_t deck)
{
    showCard(deck - 1, deck == 2 ? mGlobals.iCard2Num : mGlobals.iCard1Num);
}

void DrillWindow::redrawCards()
{
    for (const char *name : m_roles.canvases)
        control<Canvas>(name)->repaint();
}

void DrillWindow::setAnswerInputEnabled(bool enabled)
{
    for (const char *name : m_roles.answerInputs)
        control<QWidget>(name)->setEnabled(enabled);
}

void DrillWindow::writeScoreLabel()
{
    m_scoreLabel->setText(QStringLiteral("Score: ") + QString::number(mGlobals.iScore));
}

void DrillWindow::writeQuestionsLabel(std::int32_t count)
{
    m_questionsLabel->setText(QStringLiteral("Questions Remaining: ") + QString::number(count));
}
