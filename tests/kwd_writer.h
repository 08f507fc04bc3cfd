// Writes a keyword page by its shared layout from definition lines in the
// grammar of the definition files (the commands the colouring tests use:
// "/SP", "/DH", "/SS", "/CL", "/CF", "/CS", "/CE", "/CA", "/WD", "/WN",
// "/CD", "/CN", "/TS", "/TE", "/1S", "/1E", "/STC", "/TGC", "/EKP"), so that
// the tests can lay out pages, damaged ones included, byte by byte.
#ifndef QN_KWD_WRITER_H
#define QN_KWD_WRITER_H

#include <string.h>
#include <string>
#include <vector>
#include "settings.h"
#include "qlntetc.h"

// Builds a keyword page in memory as chains of nodes addressed by byte offsets from the page's
// start. WriteKeywordPage prepares the head and the character tables, then passes each line to
// WriteKwdLine, which splits it into fields and either sets a head field or links a node; keyword
// lines go on to WriteKwdKeyword. Nodes are taken from free space that moves forward, and offset 0
// means both end of chain and no room. Line order matters: "/SP" changes how later keywords are
// split, and "/DH" replaces the delimiter set that keywords trim.
struct KwdPageWriter {
    KEYWORDPAGE *page;
    DWORD size;

    BYTE *At(DWORD offset) { return (BYTE *)page + offset; }
    // size bytes at the free offset; 0 when the page is full
    DWORD Take(DWORD bytes)
    {
        DWORD at = page->freeOffset;
        // An exact fit is refused too: with size 4096 and the free offset at 4000, 95 bytes are
        // granted but 96 are not.
        if (at + bytes >= size)
            return 0;
        // Clearing here ends the strings, since Copy writes no terminator, and leaves unset links
        // at 0.
        memset(At(at), 0, bytes);
        page->freeOffset += bytes;
        return at;
    }
    // a node at the head of the chain whose head is *head
    DWORD Link(DWORD *head, DWORD bytes)
    {
        // The link is written over the node's first DWORD, so a node type used here must begin
        // with its next offset. The newest node becomes the head, so a chain runs in the reverse
        // of the line order.
        DWORD at = Take(bytes);
        if (at) {
            *(DWORD *)At(at) = *head;
            *head = at;
        }
        return at;
    }
    void Copy(DWORD at, const std::string &text, size_t max)
    {
        memcpy(At(at), text.data(), text.size() < max ? text.size() : max);
    }
};

// The fields of a definition line: comma-separated tokens, quotes removed,
// "\t" kept as a tab, \" \' and \\ as the character.
inline std::vector<std::string> KwdFields(const std::string &args)
{
    // Starting with one field means f[0] exists even for empty arguments; "a,,b" gives three
    // fields, the middle one empty.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < args.size(); i++) {
        char c = args[i];
        // Escapes are handled before quotes and commas, so an escaped quote does not toggle
        // quoting. A lone backslash at the end is kept as an ordinary character.
        if (c == '\\' && i + 1 < args.size()) {
            char e = args[++i];
            fields.back() += e == 't' ? '\t' : e;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else if ((c == ' ' || c == '\t') && !quoted) {
            // Blanks outside quotes vanish even inside a field: a b becomes ab. A tab written as
            // an escape has been stored already and survives.
            continue;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

inline std::string KwdLower(std::string s)
{
    StrCnvUpperToLower2(&s[0], (int)s.size());
    return s;
}

inline void RemoveFromDelimiters(char *set, const std::string &part)
{
    for (char c : part) {
        char *p = strchr(set, c);
        // strchr finds the terminator when c is 0, hence the test of c. Moving strlen(p) bytes
        // from p + 1 brings the terminator along.
        if (c && p)
            memmove(p, p + 1, strlen(p));
    }
}

// A keyword of kind (5, 6, 9, 10) with an optional colour digit and options.
inline bool WriteKwdKeyword(KwdPageWriter &w, int kind, const std::vector<std::string> &f)
{
    std::string text = f[0];
    WORD attributes = 0;
    if (kind == QN_KEYWORD_KIND_WORD || kind == QN_KEYWORD_KIND_WORD_LOWER) {
        // The colour digit counts from 1 and is stored from 0: "3" puts 2 into the colour bits.
        if (f.size() > 1 && !f[1].empty())
            attributes |= (WORD)((f[1][0] - '1') << QN_KWA_COLOR_SHIFT);
    }
    // Word kinds carry options from the third field on, because the second is the colour; comment
    // kinds carry them from the second. The last field is the one read.
    std::string options = f.size() > (kind == QN_KEYWORD_KIND_WORD || kind == QN_KEYWORD_KIND_WORD_LOWER ? 2u : 1u)
                              ? KwdLower(f.back()) : "";
    for (char o : options) {
        if (o == 'o')
            attributes |= QN_KWA_OUTSIDE_TAGS;
        else if (o == 'b' || o == 't')
            attributes = (WORD)((attributes & ~QN_KWA_OPTION_MASK) | o);
    }
    // An outer tab becomes an attribute and is removed before the split, where it would otherwise
    // produce an empty part.
    if (!text.empty() && text[0] == '\t') {
        attributes |= QN_KWA_BLANK_BEFORE;
        text.erase(0, 1);
    }
    if (!text.empty() && text.back() == '\t') {
        attributes |= QN_KWA_BLANK_AFTER;
        text.pop_back();
    }
    // parts: at a "\t", and before a special delimiter that follows other characters
    std::vector<std::string> parts(1);
    std::vector<int> blankAfter(1, 0);
    for (size_t i = 0; i < text.size(); i++) {
        BYTE c = (BYTE)text[i];
        // A two-byte character is copied whole, so that its second byte is not mistaken for a tab
        // or a delimiter.
        bool lead = (CharFlagTable[c] & QN_CF_LEAD) && i + 1 < text.size();
        if (c == '\t') {
            blankAfter.back() = 1;
            parts.emplace_back();
            blankAfter.push_back(0);
            continue;
        }
        // The delimiter opens the new part and what follows joins it: with "-" special, "a-b"
        // gives "a" and "-b".
        if (!lead && (CharClassTable[c] & QN_CC_SPECIAL_DELIMITER) && !parts.back().empty()) {
            parts.emplace_back();
            blankAfter.push_back(0);
        }
        parts.back() += (char)c;
        if (lead)
            parts.back() += text[++i];
    }
    bool lower = kind == QN_KEYWORD_KIND_WORD_LOWER || kind == QN_KEYWORD_KIND_COMMENT_LOWER;
    DWORD previousText = 0;
    for (size_t p = 0; p < parts.size(); p++) {
        std::string stored = lower ? KwdLower(parts[p]) : parts[p];
        // Characters used in a keyword stop being half-width delimiters of this page.
        RemoveFromDelimiters(w.page->halfDelimiters, parts[p]);
        bool multi = parts.size() > 1;
        DWORD textAt = multi ? offsetof(KEYWORDPARTNODE, text) : offsetof(KEYWORDNODE, text);
        // The bucket comes from the stored, possibly lowered, text, so a lookup must hash that
        // same form.
        DWORD *bucket = &w.page->hashBucket[CalcHacheCode(stored.c_str())];
        // Room for two terminated strings, the stored form and the original spelling: "End" in a
        // lower-case kind takes 8 bytes, "end" and "End" with their zeros.
        DWORD at = w.Link(bucket, textAt + 2 * (DWORD)stored.size() + 2);
        if (!at)
            return false;
        KEYWORDPARTNODE *node = (KEYWORDPARTNODE *)w.At(at);
        node->attributes = attributes;
        node->flags = (BYTE)((multi ? QN_KWF_MULTI_PART : 0) | (blankAfter[p] ? QN_KWF_BLANK_NEXT : 0));
        node->kind = (BYTE)(kind << QN_KWK_KIND_SHIFT);
        // Parts are numbered from 1 in the low bits; of two parts the second holds 2 plus the
        // last-part flag.
        if (multi)
            node->kind |= (BYTE)((p + 1) | (p + 1 == parts.size() ? QN_KWK_LAST_PART : 0));
        w.Copy(at + textAt, stored, stored.size());
        w.Copy(at + textAt + (DWORD)stored.size() + 1, parts[p], parts[p].size());
        // The link between parts holds the offset of the next part's text, not of its node.
        if (previousText)
            *(DWORD *)w.At(previousText) = at + textAt;
        previousText = multi ? at + offsetof(KEYWORDPARTNODE, nextPart) : 0;
    }
    return true;
}

// Returns false for an unknown command, an empty line included, and when the page has no room for
// a node.
inline bool WriteKwdLine(KwdPageWriter &w, const std::string &line)
{
    size_t blank = line.find(' ');
    std::string command = line.substr(0, blank);
    std::vector<std::string> f = KwdFields(blank == std::string::npos ? "" : line.substr(blank + 1));
    KEYWORDPAGE *p = w.page;
    auto number = [&](size_t i) { return i < f.size() ? atoi(f[i].c_str()) : 0; };
    auto field = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
    DWORD at;
    if (command == "/SP") {
        lstrcpynA(p->specialDelimiters, f[0].c_str(), sizeof(p->specialDelimiters));
        // Keywords are split by the process-wide character classes, so these must follow the
        // page's set before the next keyword line.
        memcpy(g_specialDelimiters, p->specialDelimiters, sizeof(p->specialDelimiters));
        SetExtDelimiterCharClass();
    } else if (command == "/DH") {
        // This overwrites the whole set, including removals made by earlier keywords, so the line
        // belongs before them.
        lstrcpynA(p->halfDelimiters, f[0].c_str(), sizeof(p->halfDelimiters));
    } else if (command == "/SS") {
        if (!(at = w.Link(&p->stringList, sizeof(STRINGDEFNODE))))
            return false;
        STRINGDEFNODE *s = (STRINGDEFNODE *)w.At(at);
        s->id = (BYTE)number(1);
        w.Copy(at + offsetof(STRINGDEFNODE, startSymbol), f[0], 12);
        w.Copy(at + offsetof(STRINGDEFNODE, escape), field(2), 2);
        w.Copy(at + offsetof(STRINGDEFNODE, endSymbol), field(3), 12);
        w.Copy(at + offsetof(STRINGDEFNODE, option), KwdLower(field(4)), 1);
    } else if (command == "/CL") {
        if (!(at = w.Link(&p->lineCommentList, offsetof(LINECOMMENTNODE, symbol) + (DWORD)f[0].size() + 1)))
            return false;
        LINECOMMENTNODE *c = (LINECOMMENTNODE *)w.At(at);
        w.Copy(at + offsetof(LINECOMMENTNODE, escape), field(1), 2);
        std::string third = KwdLower(field(2));
        // "b" or "t" is stored as the letter itself, any other text as a number: "5" gives column
        // 5, and a missing field gives kind none with position 0.
        c->fieldKind = third.empty() ? QN_LC_NONE : (third == "b" || third == "t") ? QN_LC_POSITION : QN_LC_COLUMN;
        c->position = (WORD)(c->fieldKind == QN_LC_POSITION ? third[0] : number(2));
        w.Copy(at + offsetof(LINECOMMENTNODE, symbol), f[0], f[0].size());
    } else if (command == "/CF") {
        p->commentColumn = (short)number(0);
    } else if (command == "/CS" || command == "/CE") {
        DWORD *head = command == "/CS" ? &p->commentStartList : &p->commentEndList;
        if (!(at = w.Link(head, offsetof(COMMENTSYMBOLNODE, symbol) + (DWORD)f[0].size() + 1)))
            return false;
        w.Copy(at + offsetof(COMMENTSYMBOLNODE, symbol), f[0], f[0].size());
    } else if (command == "/CA") {
        std::string symbol = field(1);
        if (!(at = w.Link(&p->commentLineList, offsetof(COMMENTLINENODE, symbol) + (DWORD)symbol.size() + 1)))
            return false;
        COMMENTLINENODE *c = (COMMENTLINENODE *)w.At(at);
        c->column = (WORD)number(0);
        c->symbolLength = (BYTE)symbol.size();
        w.Copy(at + offsetof(COMMENTLINENODE, symbol), symbol, symbol.size());
    } else if (command == "/TS" || command == "/TE" || command == "/1S" || command == "/1E") {
        DWORD *head = command == "/TS" ? &p->tagStartList : command == "/TE" ? &p->tagEndList
                      : command == "/1S" ? &p->outerTagStartList : &p->outerTagEndList;
        // Tag symbols are kept in lower case only, unlike keywords, which also keep their original
        // spelling.
        std::string symbol = KwdLower(f[0]);
        if (!(at = w.Link(head, offsetof(TAGNODE, symbol) + (DWORD)symbol.size() + 1)))
            return false;
        TAGNODE *t = (TAGNODE *)w.At(at);
        t->id = (BYTE)number(1);
        t->option = KwdLower(field(2)) == "d" ? 'd' : 0;
        w.Copy(at + offsetof(TAGNODE, symbol), symbol, symbol.size());
    } else if (command == "/WD" || command == "/WN" || command == "/CD" || command == "/CN") {
        int kind = command == "/WD" ? QN_KEYWORD_KIND_WORD : command == "/WN" ? QN_KEYWORD_KIND_WORD_LOWER
                   : command == "/CD" ? QN_KEYWORD_KIND_COMMENT : QN_KEYWORD_KIND_COMMENT_LOWER;
        return WriteKwdKeyword(w, kind, f);
    } else if (command == "/STC") {
        p->stringCarry = 1;
    } else if (command == "/TGC") {
        p->tagCarry = 1;
    } else if (command == "/EKP") {
        p->noKeywordAfterDot = 1;
    } else {
        return false;
    }
    return true;
}

// A fresh page named name with the built-in delimiters, then the lines.
inline bool WriteKeywordPage(KEYWORDPAGE *page, DWORD size, const char *name, const std::vector<std::string> &lines)
{
    memset(page, 0, sizeof(*page));
    page->kind = QN_AREA_KEYWORD;
    SetBuiltInCharFlagTable();
    SetDefaultDelimiterCharClass();
    lstrcpynA(page->halfDelimiters, kBuiltInHalfDelimiters, sizeof(page->halfDelimiters));
    lstrcpynA(page->wideDelimiters, kBuiltInWideDelimiters, sizeof(page->wideDelimiters));
    // The page receives a copy of the process's table, so that table has to be set up first.
    memcpy(page->charFlags, CharFlagTable, sizeof(page->charFlags));
    lstrcpynA(page->name, name, sizeof(page->name));
    page->nameLength = (WORD)strlen(page->name);
    // Nodes start behind the head, which is why 0 can never be a node's offset.
    page->freeOffset = QN_KEYWORD_PAGE_HEAD_SIZE;
    page->commentColumn = -1;
    KwdPageWriter w = {page, size};
    for (const std::string &line : lines) {
        // The first failing line ends the work; what earlier lines wrote stays in the page.
        if (!WriteKwdLine(w, line))
            return false;
    }
    return true;
}

#endif
