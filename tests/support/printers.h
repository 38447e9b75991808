// Readable failure output for the model's records.
#pragma once

#include <ostream>

#include "base/cp932.h"
#include "model/scenario.h"

namespace vemo {

// GoogleTest finds these overloads by argument-dependent lookup, so they belong in the namespace
// of the types they print. A scene prints its picture, then its zones, each through the narrower
// overloads.
inline void PrintTo(const FilePath& p, std::ostream* os) {
  *os << "{\"" << Cp932ToUtf8Lossy(p.Dir) << "\", \"" << Cp932ToUtf8Lossy(p.Name) << "\"}";
}
inline void PrintTo(const Zone& z, std::ostream* os) {
  *os << "{cmd " << z.Command << ", ";
  PrintTo(z.Material, os);
  *os << ", " << z.X1 << "," << z.Y1 << "," << z.X2 << "," << z.Y2 << ", jump " << z.Jump << "}";
}
inline void PrintTo(const Scene& s, std::ostream* os) {
  PrintTo(s.Picture, os);
  // MAX_ZONE is itself a valid index; default zones are left out.
  for (int k = 0; k <= MAX_ZONE; ++k)
    if (!(s.Zones[k] == Zone{})) {
      *os << "\n  " << k << ": ";
      PrintTo(s.Zones[k], os);
    }
}

}  // namespace vemo
