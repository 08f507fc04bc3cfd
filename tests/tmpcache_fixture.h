// The line store opened the way start-up opens it (lists reset, cache,
// index, node and text heaps with the empty document's first line), with a
// chosen page size and memory budget, plus the helpers the line-cache tests
// share: loading a document through the read path, reading the chain back,
// finding a line's record through the index, loading one line as a node.
#ifndef QN_TMPCACHE_FIXTURE_H
#define QN_TMPCACHE_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "support.h"
#include "shell.h"
#include "qlntetc.h"
#include "textstore.h"
#include "view.h"
#include "qn_testhooks.h"

inline void OpenLineStore(DWORD pageSize, DWORD memoryPages)
{
    ResetEngineRecords();
    SettingData.cachePageSize = pageSize;
    ActivePane = 0;
    InitMargeData();
    InitEmptyPageData();
    TmpCacheInit();
    ASSERT_EQ(CreateTmpOffsetArray(), 1);
    ASSERT_EQ(CreateTmpCache(), 1);
    SetTmpCacheMemoryPages(memoryPages);
    ASSERT_EQ(CreateLineDataHeap(), 1);
    ASSERT_EQ(CreateLineStrHeap(), 1);
}

inline void CloseLineStore(void)
{
    FreeAllLineData();
    DeleteTmpCacheAll();
    DestroyTmpFile();
    DestroyLineDataHeap();
    DestroyTmpOffsetArray();
}

// A new document read line by line, as a file read does.
inline bool LoadLines(const std::vector<std::string> &lines)
{
    if (!ResetDocumentStore() || !InitFirstTmpCachePage(0))
        return false;
    for (size_t i = 0; i < lines.size(); i++) {
        if (!CreateOneLineTmpCache((const BYTE *)lines[i].data(), (int)lines[i].size(), (DWORD)i + 1))
            return false;
        AppData.lineCount = (DWORD)i + 1;
    }
    return true;
}

// The chain head to tail; each record's prev must name the one before.
inline std::vector<std::string> ChainTexts(void)
{
    std::vector<std::string> texts;
    DWORD prev = 0;
    for (DWORD offset = TpAllCacheMng.headOffset; offset;) {
        const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(offset);
        if (!r || r->prevOffset != prev || texts.size() > AppData.lineCount) {
            texts.push_back("<broken chain>");
            break;
        }
        texts.push_back(std::string((const char *)(r + 1), r->length));
        prev = offset;
        offset = r->nextOffset;
    }
    return texts;
}

// The record of a line, through the index entry at or above it.
inline DWORD LineOffset(DWORD line)
{
    const TMPOFFSET *e = SearchOffsetArrArea(line, NULL);
    return e ? GetTmpCacheOffset(e->cacheOffset, (int)(line - e->lineNo)) : 0;
}

// A new line `line` (1-based, up to lineCount + 1) with its index upkeep,
// as an insertion between two records does.
inline DWORD InsertLine(DWORD line, const std::string &text)
{
    DWORD prev = line > 1 ? LineOffset(line - 1) : 0;
    DWORD next = line <= AppData.lineCount ? LineOffset(line) : 0;
    DWORD offset = CreateOneLineTmpCache3((const BYTE *)text.data(), (int)text.size(), 0, 0, prev, next);
    if (offset) {
        AppData.lineCount++;
        InsertLineTmpOffset(line, offset);
    }
    return offset;
}

// Line `line`, whose record is *offset, leaves the document without a node
// of its own; *offset becomes the next line's record. Needs no lookup by
// line number, so it also works inside an index block.
inline int DeleteLineRecord(DWORD line, DWORD *offset)
{
    const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(*offset);
    DWORD next = r ? r->nextOffset : 0;
    LINEDATA_STRC node = {};
    node.lineNo = line;
    node.cacheOffset = *offset;
    if (!DeleteOneLineTmpCache(&node))
        return 0;
    AppData.lineCount--;
    *offset = next;
    return 1;
}

inline int DeleteLine(DWORD line)
{
    DWORD offset = LineOffset(line);
    return DeleteLineRecord(line, &offset);
}

inline std::string RecordText(DWORD offset)
{
    const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(offset);
    return r ? std::string((const char *)(r + 1), r->length) : std::string("<no record>");
}

inline DWORD PageOf(DWORD offset)
{
    return offset - offset % SettingData.cachePageSize;
}

// Line `line` loaded as a node into slot 0 of pane 0's window.
inline LINEDATA_STRC *LoadLineNode(DWORD line)
{
    DWORD offset = LineOffset(line);
    const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(offset);
    if (!r)
        return NULL;
    LINEDATA_STRC *node = AllocLineData();
    memset(node, 0, sizeof(*node));
    node->str = AllocLineStr(r->length);
    memcpy(node->str, r + 1, r->length);
    node->lineNo = line;
    node->length = r->length;
    node->cacheOffset = offset;
    node->areaSelNo = r->areaSelNo;
    node->flags = LINEDATA_PANE0;
    SetLineWindow(0, node, 0);
    return node;
}

// A node's text replaced by text, as an edit does.
inline void SetNodeText(LINEDATA_STRC *node, const std::string &text)
{
    if (GetLineStrSizeClass((int)text.size()) != GetLineStrSizeClass(node->length)) {
        FreeLineStr(node->str);
        node->str = AllocLineStr((int)text.size());
    }
    memcpy(node->str, text.data(), text.size());
    node->length = (WORD)text.size();
    node->flags |= LINEDATA_MODIFIED;
}

#define EXPECT_STORE_SOUND()                                           \
    do {                                                               \
        char why_[512] = "";                                           \
        EXPECT_EQ(CheckTmpCacheInvariants(why_, sizeof(why_)), 1) << why_; \
    } while (0)

#endif
