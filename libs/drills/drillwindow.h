#pragma once

#include "cards/carddeck.h"
#include "cards/cardpicturestore.h"
#include "session/sessionstate.h"
#include "ui/controls.h"
#include "ui/palette.h"
#include "ui/tillwisewindow.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <span>

class QAbstractButton;


// Which controls of a drill window's design play each part of a round.
struct DrillRoles
{
    const char *scoreLabel;
    const char *questionsLabel; // "Questions Remaining"
    std::span<const char *const> answerInputs; // disabled while the answer panel shows
    const char *correctAnswerLabel;
    const char *okButton;
    // Tried in this order by Return and Enter: the first visible, enabled one is pressed.
    std::span<const char *const> returnButtons;
    std::span<const char *const> canvases; // deck 1's card, then deck 2's
    const char *offscreenOkButton = nullptr;
    const char *questionLabel = nullptr;
    const char *listenButton = nullptr;
    // Spoken once by Timer1; nullptr speaks the question label's text.
    const char *openingPrompt = nullptr;
};

struct DrillDesign
{
    TillwiseWindow::Frame frame; // with the window's control table
    DrillRoles roles;
};

// The round that all six drill windows share: ten questions from the
// opening step to the results window. A drill adds its design, its card
// draws, its question, its judging and the text of the correct answer.
//
// The right and wrong answer sounds are waited for without a nested event
// loop: the step resumes when the sound has ended, and until then the window
// is busy and takes no answer, no continue and no Return. Whatever closes the
// window meanwhile (End This Round, quitting) simply ends the round there.
//
// The next question is got ready while the pupil listens to the answer: its
// cards are drawn ahead (DrawsAhead) the moment the answer is judged, and a
// worker thread reads and decodes their pictures, so the question change
// itself only deals the cards drawn ahead and shows the pictures made ready.
// Should anything have moved the decks or the random source meanwhile, or
// the store be unreadable, the question is drawn and loaded at the change as
// it always was. The worker touches nothing but the store file and the
// pictures it hands back, so the window may close while it runs.
class DrillWindow : public TillwiseWindow
{
    Q_OBJECT
public:
    explicit DrillWindow(const DrillDesign &design);

    void Event_EnableMenuItems(Menu &menu) override;
    void _FileEndThisRound_Action() override;
    void Timer1_Action();
    // The listen button: the question, and the correct answer while it shows.
    void BevelButton11_Action();

    // An input handler's path: keep the answer and judge it, unless the
    // window is still busy with the sound of the answer before.
    void answer(std::int32_t value);
    void mCheckAnswer();
    // The OK button of the answer panel.
    void continueStep();
    // The off-screen OK button: the continue step while OK can be pressed.
    void offscreenOkAction();

    bool isBusy() const { return m_busy; }
    // Which of the design's controls play each part of the round, for
    // whatever drives a drill from outside as a pupil would.
    const DrillRoles &roles() const { return m_roles; }

    // The pupil's last answer: a number, an amount in cents or a comparison code.
    std::int32_t iAnswerIs = 0;

protected:
    void Event_Open() final;

    enum class NextAfter { RightAnswer, WrongAnswer };

    // Step three of the opening: what a drill does before its first draw.
    virtual void prepareOpening() {}
    // Before the draws of every question after the first.
    virtual void prepareNextQuestion() {}
    // What the round asks of deck 1; most drills take any card.
    virtual DeckRules deckRules() const { return {}; }
    // The first question's cards: plain draws, deck 1 then deck 2.
    virtual void drawOpeningCards();
    // Every later question's cards: fresh draws, deck 1 then deck 2.
    virtual void drawNextCards(NextAfter after);
    virtual void mSetQuestion() = 0;
    virtual bool answerIsRight() const = 0;
    virtual QString correctAnswerText() const = 0;
    // The start of the right-answer step, before the score changes.
    virtual void beginRightAnswer() {}
    // The end of the continue step's clean-up, before the next question.
    virtual void endContinue() {}

    // Loads the picture of a card into the numbered canvas (0: deck 1's).
    void showCard(int canvasIndex, std::int32_t cardNumber);
    // Shows the card a deck (1 or 2) has just drawn in that deck's canvas.
    void showDrawnCard(std::int32_t deck);
    // Repaints the card canvases at once, background first.
    void redrawCards();
    void setAnswerInputEnabled(bool enabled);
    // Speaks the question label's text (the drills that speak every question).
    void speakQuestionIfReady();
    QString questionText() const;

    void Event_Close() override;

private:
    // The next question, got ready while the answer's sound plays.
    struct NextQuestion
    {
        NextAfter after;
        DrawsAhead draws;
        qreal pixelRatio;
        QFuture<QList<CardPictureRead>> pictures; // one a canvas, deck 1's first
    };

    // One shot, a moment after the window opens: the opening prompt.
    QTimer Timer1;

    void writeScoreLabel();
    void writeQuestionsLabel(std::int32_t count);
    void rightAnswer();
    void wrongAnswer();
    void nextQuestion(NextAfter after);
    // Draws the next question's cards ahead and starts reading their pictures.
    void getNextQuestionReady(NextAfter after);
    // Deals and shows the question got ready, if it is still the one a draw
    // now would deal and its pictures could be read; false when it is not.
    bool showNextQuestionReady(NextAfter after);
    // Puts a card's picture on the numbered canvas (0: deck 1's).
    void putCard(int canvasIndex, std::int32_t cardNumber, const QImage &picture);
    void showResults();
    // The answer control the pupil last answered with keeps its place: the
    // focus goes back to it when the pupil continues after a correction.
    void rememberAnsweringControl();
    void focusAnsweringControl();

    const DrillRoles m_roles;
    bool SessionState::*m_openFlag; // from the list of drill windows
    StaticText *m_scoreLabel;
    StaticText *m_questionsLabel;
    StaticText *m_correctAnswerLabel;
    QAbstractButton *m_okButton;
    bool m_busy = false;
    QPointer<QWidget> m_answeringControl;
    // Set while draws are taken ahead: no picture is loaded then.
    bool m_drawingAhead = false;
    std::optional<NextQuestion> m_next;
};
