#pragma once

#include <QUrl>

// Access to a user-picked file is unrestricted on Linux; the guard keeps the start and stop
// points where a sandboxed platform needs them.
class SecurityScope
{
public:
    explicit SecurityScope(const QUrl& url) : m_started(url.isLocalFile()) {}
    ~SecurityScope() = default;
    SecurityScope(const SecurityScope&) = delete;
    SecurityScope& operator=(const SecurityScope&) = delete;
    bool started() const { return m_started; }

private:
    bool m_started;
};
