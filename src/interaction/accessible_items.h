#pragma once

// Makes the screen reader see what Qt 6.4's bridge leaves out of Qt Quick items:
// - a disabled control is reported disabled, a toggling button checkable (and
//   whether it is on), a text or a page not focusable;
// - buttons of every role, list rows included, and items with an `activate()`
//   offer the press action;
// - a slider's range comes from its `from` and `to` (the bridge reads only
//   `minimumValue` and `maximumValue`, which Qt Quick Controls do not have);
// - a page is a named panel (its `title`), not an unnamed page tab;
// - a pop-up or menu without a name of its own is named after its `title`, or
//   after the control it belongs to (a dropdown's list).
// Call once, before the first window is shown.
void installAccessibleItems();
