// The backend's strings: the layer's are UTF-8 bytes in std::string, Qt's are QString.
#pragma once
#include <QByteArray>
#include <QString>
#include <string>

namespace dorir::winsys {

inline std::string utf8(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}
inline QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace dorir::winsys
