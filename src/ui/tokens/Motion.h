#pragma once

#include "ui/tokens/MotionCurve.h"

// The named animation curves of the interface, so that the same kind of change moves the same way on
// every screen. Each is created on first use, once, and shared; callers derive delayed copies.
namespace tessary::Motion {

// Expanding and collapsing rows and sections: stack editor, toasts, saved commands, integration settings, logs,
// health check detail, notifications bell, activity feed.
const MotionCurve &snappy();
// Step and form changes: wizard steps, onboarding, environment forms and sheets, sync options, backup sheets,
// project detail.
const MotionCurve &standard();
// Layout changes of the main window, the projects table and the health panel.
const MotionCurve &layout();
// Selecting the project shown in the main window.
const MotionCurve &projectSelection();
// Changes of the main window's destination and of the selection that goes with it (main window, sidebar).
const MotionCurve &destination();
// Showing a project handed over to the main window together with its detail placement (tab, environment).
const MotionCurve &projectHandOff();
// Hover feedback of buttons, rows, chips, borders and tabs.
const MotionCurve &hover();
// Press feedback of buttons.
const MotionCurve &press();
// General appearance and state changes (the most used token: detail screens, backup schedule and calendar,
// settings pages, sidebar, tabs, pickers).
const MotionCurve &fade();
// The flat switch's knob and the option toggles of the sync options.
const MotionCurve &toggle();
// Short confirmations such as a copy acknowledgement (logs, activity event detail, sync options).
const MotionCurve &feedback();
// The pop-in transition of the path chip's actions.
const MotionCurve &chipPop();
// Toast notifications.
const MotionCurve &toast();
// The sheet presenter's card.
const MotionCurve &sheetSpring();
// The sheet presenter's card, the alternative to `Motion.sheetSpring`.
const MotionCurve &sheetCurve();
// The sheet presenter's card while its animated state is on, and the configure-project sheet.
const MotionCurve &sheetCard();
// Panels of the main window, the commands tab and the project detail.
const MotionCurve &panelSpring();
// Quick fades in the main window, the commands tab, the project detail and the path chip.
const MotionCurve &panelFade();
// The command search field.
const MotionCurve &commandSearch();
// Showing and hiding the command palette overlay in the main window.
const MotionCurve &paletteFade();
// Floating menus, menu pickers and tooltips.
const MotionCurve &popover();
// Floating menus and menu pickers.
const MotionCurve &popoverFast();
// Rows that appear one after another (the provisioning checklist delays each row by 0.15 + 0.05 × its index),
// agent run detail.
const MotionCurve &stagger();
// Thin scroll indicators and the .env file view.
const MotionCurve &scroll();
// The build progress indicator.
const MotionCurve &buildPulse();
// Content revealed in wizard steps, the import-folder step and the new-filter sheet.
const MotionCurve &wizardReveal();

} // namespace tessary::Motion
