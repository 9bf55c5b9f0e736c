// Inside the layer: the registration of each class the layer provides
// (called once, by ensureSystemClasses in ControlSupport.h).
#pragma once

namespace platform::detail {

void registerDialogClass();
void registerStaticClass();
void registerButtonClass();
void registerEditClass();
// The list box and the list that a combo box opens.
void registerListBoxClass();
void registerComboBoxClasses();
// Pop-up menu windows.
void registerMenuClass();
void registerTrackbarClass();
void registerProgressClass();
void registerHeaderClass();
void registerListViewClass();
void registerTreeViewClass();
void registerRichEditClasses();
// The animation control ("SysAnimate32").
void registerAnimateClass();

}  // namespace platform::detail
