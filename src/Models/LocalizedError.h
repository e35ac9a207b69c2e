#pragma once

#include <QString>
#include <exception>

// Base of every error the system reports to the operator; the store shows localizedDescription().
class LocalizedError : public std::exception
{
public:
    virtual QString localizedDescription() const = 0;
    const char* what() const noexcept override { return "LocalizedError"; }
};

// A JSON value that does not match the model's coding (missing or mistyped key, unknown enum text).
class DecodingError : public LocalizedError
{
public:
    explicit DecodingError(QString message) : m_message(std::move(message)) {}
    QString localizedDescription() const override { return m_message; }

private:
    QString m_message;
};

// A model value that cannot be written as JSON (a number that is not finite).
class EncodingError : public LocalizedError
{
public:
    explicit EncodingError(QString message) : m_message(std::move(message)) {}
    QString localizedDescription() const override { return m_message; }

private:
    QString m_message;
};
