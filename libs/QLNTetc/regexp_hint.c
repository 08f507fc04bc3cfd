/* What Oniguruma's optimiser found about a compiled expression: the exact
   text that every match it finds has at most a known distance from its
   start. The
   automaton uses it to pass over lines that cannot hold a match without
   copying them. Reads the compiled expression only; C, since the record is
   Oniguruma's own. */
#include "regint.h"

int EtcRegexRequiredText(const regex_t *reg, const unsigned char **text, int *length, unsigned *distMax)
{
    switch (reg->optimize) {
    case OPTIMIZE_STR:
    case OPTIMIZE_STR_FAST:
    case OPTIMIZE_STR_FAST_STEP_FORWARD:
        break;
    default:
        return 0;
    }
    if (reg->exact == NULL || reg->exact_end <= reg->exact)
        return 0;
    *text = reg->exact;
    *length = (int)(reg->exact_end - reg->exact);
    *distMax = reg->dist_max == INFINITE_LEN ? 0xFFFFFFFFu : (unsigned)reg->dist_max;
    return 1;
}
