#pragma once

#include <QRegularExpression>
#include <QTest>

// Tests of the windows call this from init(): every Qt warning then fails the running test function,
// except the offscreen platform's notes on what a window system would do for it (size limits, raising
// a window, re-parenting a floating pane, grabbing the keyboard for a menu). The build refuses a test
// of the windows that does not call it.
class CQtWarnings
{
public:
    static void FailOnWarnings()
    {
        QTest::failOnWarning(QRegularExpression(
            QStringLiteral("^(?!This plugin does not support (propagateSizeHints\\(\\)|raise\\(\\)|setParent!|grabbing "
                           "the keyboard)).*")));
    }
};
