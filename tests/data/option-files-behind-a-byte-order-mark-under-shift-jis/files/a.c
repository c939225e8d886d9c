/* A name that the rule reports. */
#define lower_macro 1
