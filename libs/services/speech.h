#pragma once

#include <QString>

class Speech
{
public:
    virtual ~Speech() = default;
    // Queues the text behind anything still being spoken; never interrupts.
    virtual void speak(const QString &text) = 0;
};
