// Keyword handlers that read one value into a field of the target. A value that is missing or
// malformed fails the line and leaves the field as it was.
#pragma once

#include "core/command_enabler.h"

template <class T, double T::*Field>
int readDoubleField(CommandIO& io, CommandEnabler& target) {
    double value = 0;
    if (io.readDouble(&value) != 0) return -1;
    static_cast<T&>(target).*Field = value;
    return 0;
}

template <class T, int T::*Field>
int readIntField(CommandIO& io, CommandEnabler& target) {
    int value = 0;
    if (io.readInt(&value) != 0) return -1;
    static_cast<T&>(target).*Field = value;
    return 0;
}

// A flag set when the integer read is not 0.
template <class T, bool T::*Field>
int readFlagField(CommandIO& io, CommandEnabler& target) {
    int value = 0;
    if (io.readInt(&value) != 0) return -1;
    static_cast<T&>(target).*Field = value != 0;
    return 0;
}

// Three doubles; all or none are stored.
template <class T, double (T::*Field)[3]>
int readTripleField(CommandIO& io, CommandEnabler& target) {
    double values[3];
    if (io.readDoubles(values, 3) != 0) return -1;
    for (int i = 0; i < 3; ++i) (static_cast<T&>(target).*Field)[i] = values[i];
    return 0;
}
