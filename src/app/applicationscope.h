#pragma once

// A few process-wide holders keep Qt objects for the whole run: the media
// cache (pictures and sounds), the menu bar's actions, the window registry
// and the installed services (the speech engine among them). Left to the exit
// handlers, they would be destroyed after the application object and after
// Qt Multimedia has torn down its own state; a sound's audio sink destroyed
// then crashes the process or leaves it spinning. Create one of these right
// after the application object: it lets go of all of them while the
// application still exists, when the event loop ends and at the latest when
// it is itself destroyed, which is before the application object.
class ApplicationScope
{
public:
    ApplicationScope();
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope &) = delete;
    ApplicationScope &operator=(const ApplicationScope &) = delete;

    // Deletes the windows already closed, forgets the open ones, destroys the
    // menu bar's actions, empties the media cache and puts silent stand-ins
    // in place of the installed services. Safe to call more than once.
    static void releaseSharedObjects();
};
