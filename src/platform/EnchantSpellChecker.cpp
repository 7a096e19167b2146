#include "EnchantSpellChecker.h"

#include <enchant.h>

EnchantSpellChecker::EnchantSpellChecker(EnchantBroker *broker, EnchantDict *dictionary,
                                         const QString &language)
    : m_broker(broker), m_dictionary(dictionary), m_language(language)
{}

EnchantSpellChecker::~EnchantSpellChecker()
{
    enchant_broker_free_dict(m_broker, m_dictionary);
    enchant_broker_free(m_broker);
}

std::unique_ptr<EnchantSpellChecker> EnchantSpellChecker::open(const QString &language,
                                                               QString *whyNot)
{
    EnchantBroker *broker = enchant_broker_init();
    if (!broker) {
        if (whyNot)
            *whyNot = QStringLiteral("the spell-checking library could not start");
        return nullptr;
    }
    const QByteArray tag = language.toUtf8();
    EnchantDict *dictionary = nullptr;
    // The C locale names no language; Enchant is not asked about it.
    if (!tag.isEmpty() && tag != "C" && tag != "POSIX")
        dictionary = enchant_broker_request_dict(broker, tag.constData());
    if (!dictionary) {
        if (whyNot)
            *whyNot = QStringLiteral("no dictionary is installed for the language \"%1\"")
                          .arg(language.isEmpty() ? QStringLiteral("none") : language);
        enchant_broker_free(broker);
        return nullptr;
    }
    return std::unique_ptr<EnchantSpellChecker>(
        new EnchantSpellChecker(broker, dictionary, language));
}

bool EnchantSpellChecker::isMisspelt(QStringView word)
{
    const QByteArray utf8 = word.toUtf8();
    if (utf8.isEmpty())
        return false;
    // Negative answers are errors of the checker, not of the word.
    return enchant_dict_check(m_dictionary, utf8.constData(), utf8.size()) > 0;
}

QStringList EnchantSpellChecker::suggestions(QStringView word, int count)
{
    const QByteArray utf8 = word.toUtf8();
    QStringList found;
    if (utf8.isEmpty())
        return found;
    size_t n = 0;
    char **list = enchant_dict_suggest(m_dictionary, utf8.constData(), utf8.size(), &n);
    if (!list)
        return found;
    for (size_t i = 0; i < n && found.size() < count; ++i)
        found.append(QString::fromUtf8(list[i]));
    enchant_dict_free_string_list(m_dictionary, list);
    return found;
}

void EnchantSpellChecker::addToDictionary(QStringView word)
{
    const QByteArray utf8 = word.toUtf8();
    if (!utf8.isEmpty())
        enchant_dict_add(m_dictionary, utf8.constData(), utf8.size());
}

void EnchantSpellChecker::ignore(QStringView word)
{
    const QByteArray utf8 = word.toUtf8();
    if (!utf8.isEmpty())
        enchant_dict_add_to_session(m_dictionary, utf8.constData(), utf8.size());
}
