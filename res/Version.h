// Strandel's version, shared by the version block of the resources and the C++ code.
#ifndef STRANDEL_RES_VERSION_H
#define STRANDEL_RES_VERSION_H

#define STRANDEL_VERSION_MAJOR 1
#define STRANDEL_VERSION_MINOR 0
#define STRANDEL_VERSION_PATCH 0
#define STRANDEL_VERSION_BUILD 1

#define STRANDEL_STRINGIZE(x) #x
#define STRANDEL_DOTTED_TEXT(a, b, c, d) STRANDEL_STRINGIZE(a.b.c.d)
// The four numbers above as dotted text ("1.0.0.1"), for the version block's text fields.
#define STRANDEL_VERSION_TEXT                                                                    \
    STRANDEL_DOTTED_TEXT(STRANDEL_VERSION_MAJOR, STRANDEL_VERSION_MINOR, STRANDEL_VERSION_PATCH, \
                         STRANDEL_VERSION_BUILD)

#endif
