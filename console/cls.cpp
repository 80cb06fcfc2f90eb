#include "cls.h"

#include "dosio.h"

void cls(void)
{
    union REGS regs;

    regs.h.ah = 0x06;  // scroll window up
    regs.h.al = 0x19;  // by 25 rows: the whole window is blanked
    regs.h.bh = 0x07;  // blanked rows light grey on black
    regs.h.ch = 0;     // from row 0, column 0
    regs.h.cl = 0;
    regs.h.dh = 0x18;  // to row 24, column 79
    regs.h.dl = 0x4F;
    int86(0x10, &regs, &regs);

    regs.h.ah = 0x02;  // set cursor position
    regs.h.bh = 0;     // display page 0
    regs.h.dh = 0;     // row 0, column 0
    regs.h.dl = 0;
    int86(0x10, &regs, &regs);
}
