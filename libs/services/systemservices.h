#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class SystemServices
{
public:
    virtual ~SystemServices() = default;
    // The operating-system version with its digits packed as hex digits
    // (10.7.0 is 0x1070); nothing where the system has no such query.
    virtual std::optional<int> osVersion() = 0;
    virtual QString shortDate() = 0;
    virtual QString shortTime() = 0;
    // Opens a web or mail address in the default program; false if none.
    virtual bool openUrl(const QUrl &url) = 0;
    // Ends the event loop; windows have already been closed by then.
    virtual void quit() = 0;
};
