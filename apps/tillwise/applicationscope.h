#pragma once

// Everything the program keeps for the whole process, put back to its value
// at process start, in one place: the windows already closed are deleted and
// the open ones forgotten with the window factories, the menu bar's actions
// destroyed, the keyboard's focus mark back to "no input yet", the media cache (pictures and sounds) emptied, the session state
// and the quitting flag cleared, and silent stand-ins put in place of the
// installed services (the speech engine and the report socket among them).
// The program runs it on its way out; the tests run it between sessions, so
// both always reset the same list. Safe to call more than once.
void resetProcessState();

// The holders above keep Qt objects. Left to the exit handlers, they would be
// destroyed after the application object and after Qt Multimedia has torn
// down its own state; a sound's audio sink destroyed then crashes the process
// or leaves it spinning. Create one of these right after the application
// object: it resets the process state while the application still exists,
// when the event loop ends and at the latest when it is itself destroyed,
// which is before the application object.
class ApplicationScope
{
public:
    ApplicationScope();
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope &) = delete;
    ApplicationScope &operator=(const ApplicationScope &) = delete;
};
