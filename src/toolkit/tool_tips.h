// Tool tips: any toolkit window can carry a short text that the system's
// tool-tip control ("tooltips_class32") shows while the mouse rests on the
// window's first 500 x 20 pixels, with an optional explanatory text below a
// rule. qvWindow::setToolTip and qvWindow::setToolTipHelp (tool_tips.cpp)
// make the window's one control; it goes with the window. A window whose
// sharedToolTipControl answers a control is instead one tool of that
// control, taken out of it when the window goes; a window without a handle
// yet gets its tip when it gets the handle.
#pragma once

// setToolTip and setToolTipHelp do nothing while toolTipsShown() is false
// (core/ui_switches.h: the "ShowToolTips" preference).

// The most characters of a tip text that a tip shows.
constexpr int kToolTipTextLimit = 254;
// What separates the tip text from the explanatory text: a carriage
// return, a rule of 25 underscores and two carriage returns.
constexpr const char* kToolTipRule = "\r_________________________\r\r";
