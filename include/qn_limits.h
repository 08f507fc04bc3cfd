/* Every size constant with a hard bound, in one place, and the relations
   between them. Nothing here allocates or calls the system. */
#ifndef QN_LIMITS_H
#define QN_LIMITS_H

#define QN_PATH_SIZE            261      /* bytes of a path buffer, NUL included */
#define QN_MAX_LINE_LENGTH      15360    /* bytes of one line, its CR LF included */
#define QN_MAX_LINE_COUNT       1600000  /* lines of one document */
#define QN_LINE_WINDOW_SIZE     400      /* line nodes in one pane's window */
#define QN_PANE_COUNT           2        /* edit panes of a split view */
#define QN_OFFSET_LIST_SIZE     (QN_LINE_WINDOW_SIZE * QN_PANE_COUNT)
#define QN_MERGE_SLOTS          4        /* half-free pages waiting to be merged */
#define QN_EMPTY_PAGE_SLOTS     20       /* empty pages kept in EMPTYPAGEDATA */
#define QN_PAGE_HEAD_SIZE       16       /* bytes of TMPCACHE_PAGEHEAD */
#define QN_LINE_HEAD_SIZE       16       /* bytes of TMPCACHE_LINEHEAD */
#define QN_DEFAULT_PAGE_SIZE    65536    /* default cache page size, bytes */
#define QN_MIN_PAGE_SIZE        32768    /* smallest cache page accepted from settings */
#define QN_MAX_PAGE_SIZE        1048576  /* largest cache page accepted from settings */
#define QN_PAGE_SIZE_STEP       4096     /* page sizes are whole multiples of this */
#define QN_DEFAULT_UNDO_SIZE    5120000  /* default undo buffer, bytes */
#define QN_DEFAULT_DELLINE_RING 1000     /* default deleted-line ring entries */
#define QN_VERSION_MIN          368      /* libraries must report more than this */
#ifndef QN_LIBRARY_VERSION
#define QN_LIBRARY_VERSION      371      /* what our libraries report; tests build a too-old variant */
#endif

/* A record's capacity for the longest line: GetLDataSpace rounds a length up
   to a multiple of 8, so the largest record is the longest line rounded up
   plus its head. */
#define QN_MAX_RECORD_CAPACITY  (((QN_MAX_LINE_LENGTH + 7) / 8) * 8)
#define QN_MAX_RECORD_SIZE      (QN_MAX_RECORD_CAPACITY + QN_LINE_HEAD_SIZE)

/* The largest record must fit into half a page: a page that is at least half
   free can then always take it, and two half-free pages always pack into one
   (an even page size makes the two halves add up exactly). */
static_assert(QN_MIN_PAGE_SIZE - QN_PAGE_HEAD_SIZE >= 2 * QN_MAX_RECORD_SIZE,
              "the smallest page must hold two of the largest records");
static_assert(QN_PAGE_SIZE_STEP % 16 == 0 && QN_MIN_PAGE_SIZE % QN_PAGE_SIZE_STEP == 0,
              "page sizes keep the halves even");
static_assert(QN_DEFAULT_PAGE_SIZE >= QN_MIN_PAGE_SIZE, "default page size below the minimum");
static_assert(QN_MAX_RECORD_CAPACITY <= 0xFFFF, "capacity is a 16-bit field");

/* Pages of the line cache kept in memory: 64 MB worth by default, never
   fewer than the pages that cannot be paged out at one moment (the pages
   returned by the last few lookups, which callers hold at once, plus the
   append page and the two pinned pages) and a little room to page. */
#define QN_CACHE_MEMORY_BYTES   (64u * 1024u * 1024u)
#define QN_CACHE_RECENT_PAGES   4        /* pages of the last lookups kept in memory */
#define QN_CACHE_MIN_MEMORY_PAGES 8
static_assert(QN_CACHE_MIN_MEMORY_PAGES >= QN_CACHE_RECENT_PAGES + 3 + 1,
              "the memory budget must leave one page that can be paged out");

/* Line nodes and their texts (two private heaps). */
#define QN_LINE_NODE_HEAP_SIZE  33600     /* initial bytes of the node heap */
#define QN_LINE_TEXT_HEAP_SIZE  24780800  /* initial bytes of the text heap */
#define QN_LINE_TEXT_CLASS_MAX  30720     /* largest text buffer, for lines above 15,360 bytes */
static_assert(QN_LINE_TEXT_CLASS_MAX >= 2 * QN_MAX_LINE_LENGTH, "a joined line fits the largest buffer");

/* Line-number index: a sample entry every 100 lines while a file is read,
   neighbouring entries kept 50 to 100 lines apart while editing. */
#define QN_TMPOFFSET_READ_STEP  100
#define QN_TMPOFFSET_MIN_GAP    50
#define QN_TMPOFFSET_MAX_GAP    100
/* Marks on lines: bookmark numbers 1-255 and range-set numbers 1-1,024 per document. */
#define QN_BOOKMARK_MAX         255
#define QN_AREASEL_MAX          1024

/* The keyword page and settings a file uses besides its own extension. */
#define QN_DUMMY_EXT_SIZE       24       /* a page name chosen for the file, NUL included */
#define QN_EXT_IDENT_SIZE       23       /* a file's settings identifier with its NUL */

/* Search and replace. */
#define QN_SCH_INPUT_MAX        256      /* bytes the search combo and the dialogs take */
#define QN_SCH_INPUT_SIZE       (QN_SCH_INPUT_MAX + 1)
#define QN_SCH_TEXT_SIZE        258      /* a search entry's text buffer */
#define QN_SCH_RUNSTR_SIZE      514      /* a prepared pattern: escapes may double the text */
#define QN_SCH_HISTORY          20       /* entries of each search and replace history */
#define QN_EXT_HISTORY          10       /* entries of the file-type filter history */
#define QN_EXT_FILTER_SIZE      49       /* one filter text, 48 characters and NUL */
#define QN_WILD_MAX_PIECES      (QN_SCH_RUNSTR_SIZE + 1) /* a piece per byte, and one more */
static_assert(QN_SCH_TEXT_SIZE > QN_SCH_INPUT_MAX, "an entry holds the longest input and its NUL");
static_assert(QN_SCH_RUNSTR_SIZE >= 2 * QN_SCH_INPUT_SIZE, "every byte of an input can take an escape");

/* Start-up arguments. */
#define QN_ARGS_LINE_SIZE       520      /* work copy of the command line, NUL included */
#define QN_ARGS_MESSAGE_SIZE    1024     /* a refusal box quoting at most that copy */
#define QN_CRLF_BYTES           6        /* MEMDATA.crlfChars: one newline in any code, zero-padded */
/* The undo log and the deleted-line ring. */
#define QN_UNDO_HEADROOM        4096     /* bytes kept committed beyond a record being written */
#define QN_UNDO_TABLE_TEXTS     3        /* distinct matched texts a replace record keeps in its table */
#define QN_UNDO_TABLE_TEXT_SIZE 257      /* one table text with its NUL: at most 256 bytes */
#define QN_UNDO_TABLE_SIZE      (1 + QN_UNDO_TABLE_TEXTS * QN_UNDO_TABLE_TEXT_SIZE)
#define QN_MAX_DELLINE_RING     QN_MAX_LINE_COUNT  /* more slots than lines a document can hold is a bad setting */
static_assert(QN_UNDO_TABLE_SIZE == 772, "a replace record's table is 772 bytes");
static_assert(QN_MAX_DELLINE_RING <= 0x3FFFFFFF, "the ring's byte size must fit 32 bits");

/* The frame's title: a path's name, folder and extension (below 260 bytes
   together) with " [ ", " ]", " *" and the NUL. */
#define QN_TITLE_SIZE           268
static_assert(QN_PATH_SIZE - 2 + sizeof(" [ ") - 1 + sizeof(" ]") - 1 + sizeof(" *") <= QN_TITLE_SIZE,
              "the longest title fits");

/* The file I/O work area: a carry area of one line in front of the
   converted chunk, so a partial line carried over from the last chunk is
   read together with the next one. */
#define QN_CARRY_AREA_SIZE      QN_MAX_LINE_LENGTH
#define QN_FILE_WORK_AREA_SIZE  277504
#define QN_LOAD_NODE_LINES      QN_LINE_WINDOW_SIZE  /* lines that get a node while a file is read */
/* Memory sizes read from the shared settings are bounded by what the
   settings dialogs can store: the undo buffer in units of 102,400 bytes from
   1 to 999, the deleted-line ring from 100 to 999,999 entries (six digits),
   the cache page within what the cache accepts. */
#define QN_UNDO_SIZE_UNIT       102400
#define QN_MIN_UNDO_SIZE        QN_UNDO_SIZE_UNIT
#define QN_MAX_UNDO_SIZE        (999u * QN_UNDO_SIZE_UNIT)
#define QN_MIN_DELLINE_SETTING  100
#define QN_MAX_DELLINE_SETTING  999999
#define QN_TAB_SIZE_MAX         16       /* half-width characters of a tab */
#define QN_LINE_SPACING_MAX     100      /* pixels added to a row */
static_assert(QN_MAX_DELLINE_SETTING <= QN_MAX_DELLINE_RING, "the ring the dialog allows can be made");
static_assert(QN_DEFAULT_UNDO_SIZE >= QN_MIN_UNDO_SIZE && QN_DEFAULT_UNDO_SIZE <= QN_MAX_UNDO_SIZE,
              "the default undo size lies in the dialog's range");

#endif
