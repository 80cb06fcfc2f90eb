// CLS: clearing the console screen through the BIOS.
#pragma once

// Blanks the 80 by 25 screen and puts the cursor at its top left corner.
void cls(void);
