#pragma once

#include "SpellChecker.h"

#include <memory>

struct str_enchant_broker;
struct str_enchant_dict;

// Spell checking through Enchant, which finds the desktop's dictionaries (Hunspell's among
// them) and keeps the user's own words in its configuration folder ($ENCHANT_CONFIG_DIR, or
// enchant/ under the XDG config folder).
class EnchantSpellChecker : public SpellChecker
{
public:
    ~EnchantSpellChecker() override;

    // The dictionary of `language` ("en_US"), or none with the reason in `whyNot`.
    static std::unique_ptr<EnchantSpellChecker> open(const QString &language, QString *whyNot);

    QString language() const override { return m_language; }
    bool isMisspelt(QStringView word) override;
    QStringList suggestions(QStringView word, int count) override;
    void addToDictionary(QStringView word) override;
    void ignore(QStringView word) override;

private:
    EnchantSpellChecker(str_enchant_broker *broker, str_enchant_dict *dictionary,
                        const QString &language);

    str_enchant_broker *m_broker;
    str_enchant_dict *m_dictionary;
    QString m_language;
};
