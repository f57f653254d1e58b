#include "register/ConnectionString.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QUrl>

#include <libpq-fe.h>

namespace nutrovo::reg {

namespace {

// The program's name in the server's list of sessions, unless the string
// gives one of its own.
constexpr char programName[] = "nutrovo";

struct Option {
    QByteArray keyword;
    QString value;
    bool secret = false; // libpq shows it as a password field
};

struct Parsed {
    QList<Option> options;
    QString error; // libpq's words when it can't read the string
};

// Bits of the string that libpq's messages quote back, which may be a
// password, replaced: "missing "=" after "…"".
QString withoutQuotedParts(const QString &message)
{
    static const QRegularExpression quotedPart(QStringLiteral(R"("[^"]{2,}")"));
    QString said = message.simplified();
    said.replace(quotedPart, QStringLiteral("\"…\""));
    return said;
}

Parsed parsed(const QString &text)
{
    Parsed read;
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(text.toLocal8Bit().constData(), &error);
    if (options == nullptr) {
        read.error = error != nullptr ? withoutQuotedParts(QString::fromLocal8Bit(error))
                                      : QStringLiteral("out of memory");
        PQfreemem(error);
        return read;
    }
    for (const PQconninfoOption *option = options; option->keyword != nullptr; ++option)
        if (option->val != nullptr)
            read.options.append({QByteArray(option->keyword), QString::fromLocal8Bit(option->val),
                                 qstrcmp(option->dispchar, "*") == 0});
    PQconninfoFree(options);
    return read;
}

bool isSecretKeyword(QStringView keyword)
{
    return keyword == QLatin1String("password") || keyword == QLatin1String("sslpassword");
}

bool isUri(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

// keyword = value words, as libpq reads them, less the secret ones: a value
// is quoted ('...') or runs to the next blank, and a backslash takes the
// next character as it is.
QString keywordsWithoutSecrets(const QString &text)
{
    QString kept;
    qsizetype at = 0;
    const qsizetype end = text.size();
    const auto skipBlanks = [&] {
        while (at < end && text.at(at).isSpace())
            ++at;
    };
    for (skipBlanks(); at < end; skipBlanks()) {
        const qsizetype start = at;
        while (at < end && !text.at(at).isSpace() && text.at(at) != u'=')
            ++at;
        const QString keyword = text.mid(start, at - start);
        skipBlanks();
        if (at < end && text.at(at) == u'=')
            ++at;
        skipBlanks();
        const bool inQuotes = at < end && text.at(at) == u'\'';
        if (inQuotes)
            ++at;
        for (; at < end; ++at) {
            if (text.at(at) == u'\\')
                ++at;
            else if (inQuotes ? text.at(at) == u'\'' : text.at(at).isSpace())
                break;
        }
        if (inQuotes && at < end)
            ++at; // the closing quote
        if (!isSecretKeyword(keyword))
            kept += (kept.isEmpty() ? QString() : QStringLiteral(" ")) + text.mid(start, at - start);
    }
    return kept;
}

// postgresql://user:password@host/db?password=...: the password after the
// user, and secret parameters, taken out.
QString uriWithoutSecrets(const QString &text)
{
    const qsizetype authority = text.indexOf(QLatin1String("://")) + 3;
    qsizetype authorityEnd = authority;
    while (authorityEnd < text.size() && text.at(authorityEnd) != u'/' && text.at(authorityEnd) != u'?')
        ++authorityEnd;
    QString uri = text;
    const qsizetype at = uri.indexOf(u'@', authority);
    if (at >= 0 && at < authorityEnd) {
        const qsizetype colon = uri.indexOf(u':', authority);
        if (colon >= 0 && colon < at)
            uri.remove(colon, at - colon);
    }
    const qsizetype question = uri.indexOf(u'?');
    if (question < 0)
        return uri;
    QStringList parameters = uri.mid(question + 1).split(u'&');
    parameters.removeIf([](const QString &parameter) {
        return isSecretKeyword(QUrl::fromPercentEncoding(parameter.section(u'=', 0, 0).toUtf8()));
    });
    return uri.left(question) + (parameters.isEmpty() ? QString() : u'?' + parameters.join(u'&'));
}

// A value in libpq's quotes.
QString quoted(QString value)
{
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

using Options = QList<std::pair<QByteArray, QString>>;

QString asKeywords(const Options &options)
{
    QStringList words;
    for (const auto &[keyword, value] : options)
        words.append(QString::fromLatin1(keyword) + u'=' + quoted(value));
    return words.join(u' ');
}

bool sameOptions(const QList<Option> &read, const Options &kept)
{
    if (read.size() != kept.size())
        return false;
    for (qsizetype i = 0; i < read.size(); ++i)
        if (read.at(i).keyword != kept.at(i).first || read.at(i).value != kept.at(i).second)
            return false;
    return true;
}

} // namespace

Result<ConnectionString> ConnectionString::read(const QString &typed)
{
    const QString text = typed.trimmed();
    Parsed options = parsed(text);
    if (!options.error.isEmpty())
        return Failure{Trouble::Other, QStringLiteral("The connection string can't be read: %1").arg(options.error)};
    ConnectionString read;
    for (const Option &option : std::as_const(options.options)) {
        if (!option.secret)
            read.options_.append({option.keyword, option.value});
        else if (option.keyword == "password")
            read.secrets_.password = option.value;
        else if (option.keyword == "sslpassword")
            read.secrets_.sslPassword = option.value;
    }
    if (!read.secrets_.any() && options.options.size() == read.options_.size()) {
        read.withoutSecrets_ = text;
        return read;
    }
    // The string as typed, its secrets cut out; written out anew should
    // cutting have changed what it says.
    const QString cut = isUri(text) ? uriWithoutSecrets(text) : keywordsWithoutSecrets(text);
    const Parsed check = parsed(cut);
    read.withoutSecrets_ = check.error.isEmpty() && sameOptions(check.options, read.options_)
                               ? cut
                               : asKeywords(read.options_);
    return read;
}

std::optional<QString> ConnectionString::applyTo(QSqlDatabase &database, const ServerSecrets &secrets,
                                                 const QString &limits) const
{
    // The driver quotes what its own fields carry; the rest goes in its
    // options, where it reads every ';' as a blank.
    QStringList rest;
    bool named = false;
    const auto pass = [&](const QByteArray &keyword, const QString &value) -> std::optional<QString> {
        if (value.contains(u';'))
            return QStringLiteral("the value of %1 holds a \";\", which the toolkit's PostgreSQL driver can't "
                                  "pass on; put it in a service file (service=…)")
                .arg(QString::fromLatin1(keyword));
        rest.append(QString::fromLatin1(keyword) + u'=' + quoted(value));
        return std::nullopt;
    };
    bool single = false;
    for (const auto &[keyword, value] : options_) {
        const int port = value.toInt(&single);
        if (keyword == "host")
            database.setHostName(value);
        else if (keyword == "dbname")
            database.setDatabaseName(value);
        else if (keyword == "user")
            database.setUserName(value);
        else if (keyword == "port" && single)
            database.setPort(port);
        else if (auto refused = pass(keyword, value))
            return refused;
        named = named || keyword == "application_name" || keyword == "fallback_application_name";
    }
    database.setPassword(secrets.password);
    if (!secrets.sslPassword.isEmpty())
        if (auto refused = pass("sslpassword", secrets.sslPassword))
            return refused;
    if (!named)
        rest.append(QStringLiteral("fallback_application_name=") + QLatin1String(programName));
    database.setConnectOptions(rest.join(u' ') + u' ' + limits.trimmed());
    return std::nullopt;
}

} // namespace nutrovo::reg
