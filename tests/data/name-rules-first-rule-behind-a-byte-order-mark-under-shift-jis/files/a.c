/* Names that the rules report. */
#define lower_macro 1
void Compute(void) {}
