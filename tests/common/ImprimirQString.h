#pragma once

#include <QString>
#include <ostream>

// Cómo GoogleTest escribe un QString en los fallos (si no, lo recorre como
// contenedor de QChar, sin fin).
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
