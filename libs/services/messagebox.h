#pragma once

#include <QString>

class MessageBox
{
public:
    virtual ~MessageBox() = default;
    // A modal box with the sentence and one OK button; returns when dismissed.
    virtual void show(const QString &sentence) = 0;
};
