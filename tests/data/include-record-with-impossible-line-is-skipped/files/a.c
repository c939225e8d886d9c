/* An include record of a negative line, or of one past every line, is
   skipped: no finding at it, and the record of the real line counts. */
#include <stdio.h>
#include <signal.h>
int count;
