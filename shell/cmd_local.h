/* The command handlers of the shell, for the command table that names them
   all in CommandCode order; nothing else calls them by name. */
#ifndef QN_CMD_LOCAL_H
#define QN_CMD_LOCAL_H

#include "shell.h"
#include "commands.h"

/* cmdedit.cpp */
void CmdInsertLine(void);
void CmdCopyInsertLine(void);
void CmdDeleteLine(void);
void CmdInsDelLine(void);
void CmdCut(void);
void CmdCopy(void);
void CmdPaste(void);
void CmdBeforeDelete(void);
void CmdAfterDelete(void);
void CmdUndo(void);
void CmdRedo(void);
/* cmdselect.cpp */
void CmdSelectAll(void);
void CmdSelectArea(void);
void CmdSelectLine(void);
void CmdSelectUp(void);
void CmdSelectDown(void);
void CmdSelectLeft(void);
void CmdSelectRight(void);
/* cmdmove.cpp */
void CmdMoveLineTop(void);
void CmdMoveLineLast(void);
void CmdPrevWord(void);
void CmdNextWord(void);
void CmdKakkoJump(void);
void CmdScrollUpLine(void);
void CmdScrollDownLine(void);
void CmdScrollLeft(void);
void CmdScrollRight(void);
void CmdPrevArea(void);
void CmdNextArea(void);
void CmdPrevBookmark(void);
void CmdNextBookmark(void);
/* cmdfile.cpp */
void CmdFileOpen(void);
void CmdFileClose(void);
void CmdFileNameWrite(void);
void CmdFileOverwrite(void);
void CmdFileNew(void);
/* split.cpp */
void CmdDivideWindow(void);

#endif
