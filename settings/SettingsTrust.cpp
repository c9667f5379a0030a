#include "settings/SettingsTrust.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "base/trust/Accounts.h"
#include "base/trust/UntrustedFileError.h"

#include <algorithm>
#include <optional>

namespace sg {
namespace {

using TPlace = TTrustFault::TPlace;
using TWay = TTrustFault::TWay;

std::string Shown(const std::string& path) { return Utf8ToAnsi(path); }

// A path as a shell takes it: as it is when it holds nothing the shell reads otherwise.
std::string ShellWord(const std::string& path) {
    const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ':' || c == ',' ||
               c >= 0x80;
    });
    if (plain) return Shown(path);
    std::string quoted = "'";
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return Shown(quoted + "'");
}

std::string U(const char* utf8) { return Utf8ToAnsi(utf8); }

// "uživatel karel", "uživatelé karel, eva", "skupina tisk", joined by " a ".
std::string AclWriters(const TTrustFault& fault) {
    std::string text;
    if (!fault.Users.empty())
        text = (fault.Users.find(',') == std::string::npos ? U("uživatel ") : U("uživatelé ")) + Shown(fault.Users);
    if (!fault.Group.empty()) {
        if (!text.empty()) text += " a ";
        text += (fault.Group.find(',') == std::string::npos ? U("skupina ") : U("skupiny ")) + Shown(fault.Group);
    }
    return text;
}

std::string Reason(const TTrustFault& fault) {
    const std::string place = fault.Place == TPlace::File ? U("soubor")
                              : fault.Place == TPlace::Folder
                                  ? Format(U("složka [%s]").c_str(), Shown(fault.Path))
                                  : Format(U("symbolický odkaz [%s]").c_str(), Shown(fault.Path));
    const std::string into =
        fault.Place == TPlace::File ? U("do souboru") : Format(U("do složky [%s]").c_str(), Shown(fault.Path));
    switch (fault.Way) {
    case TWay::Owner:
        return Format(U("%s patří uživateli %s").c_str(), place, Shown(fault.Owner));
    case TWay::Mode:
        return Format(U("%s smí zapisovat kdokoli").c_str(), into);
    case TWay::Group:
        return fault.Users.empty() ? Format(U("%s smí zapisovat skupina %s").c_str(), into, Shown(fault.Group))
                                   : Format(U("%s smí zapisovat skupina %s (%s)").c_str(), into, Shown(fault.Group),
                                            Shown(fault.Users));
    case TWay::Acl:
        if (fault.Users == "?")
            return Format(
                U("ACL %s nelze přečíst a jeho maska zápis dovoluje").c_str(),
                fault.Place == TPlace::File ? U("souboru") : Format(U("složky [%s]").c_str(), Shown(fault.Path)));
        return Format(U("%s smí podle ACL zapisovat %s").c_str(), into, AclWriters(fault));
    }
    return {};
}

// What the faults of a judged file say, and what mends them.
struct TDistrust {
    std::string Reasons;                // "; "-separated
    std::vector<std::string> Commands;  // chmod and setfacl, in the order the paths come
    std::vector<std::string> Owners;    // the owners the user would have to trust
};

TDistrust Distrust(const TTrustedFile& judged) {
    TDistrust said;
    // The chmod letters each path needs, in the order the paths come.
    std::vector<std::pair<std::string, std::string>> chmods;
    // The ACL entries to remove from each path, in the order the paths come.
    std::vector<std::pair<std::string, std::string>> aclEntries;
    for (const TTrustFault& fault : judged.Faults()) {
        if (!said.Reasons.empty()) said.Reasons += "; ";
        said.Reasons += Reason(fault);
        // Who loses the write of the path by chmod: "g" (the group, or the ACL's mask), "o".
        const auto take = [&](char who) {
            auto it = std::find_if(chmods.begin(), chmods.end(), [&](const auto& c) { return c.first == fault.Path; });
            std::string& letters = it == chmods.end() ? chmods.emplace_back(fault.Path, "").second : it->second;
            if (letters.find(who) == std::string::npos) letters += who;
            std::sort(letters.begin(), letters.end());
        };
        switch (fault.Way) {
        case TWay::Owner:
            if (std::find(said.Owners.begin(), said.Owners.end(), fault.Owner) == said.Owners.end())
                said.Owners.push_back(fault.Owner);
            break;
        case TWay::Mode:
            take('o');
            break;
        case TWay::Group:
            take('g');
            break;
        case TWay::Acl:
            // An ACL that cannot be read loses the write of all its entries with the mask, which
            // the mode's group bits are; one that can loses the entries found, and keeps the rest
            // (the grants to read, a folder's default ACL).
            if (fault.Entries.empty())
                take('g');
            else
                aclEntries.emplace_back(fault.Path, fault.Entries);
            break;
        }
    }
    for (const auto& [path, who] : chmods)
        if (!who.empty()) said.Commands.push_back("chmod " + who + "-w " + ShellWord(path));
    for (const auto& [path, entries] : aclEntries)
        said.Commands.push_back("setfacl -x " + ShellWord(entries) + " " + ShellWord(path));
    return said;
}

}  // namespace

std::vector<uid_t> ReadTrustedOwners(const std::filesystem::path& configFile) {
    std::vector<uid_t> owners;
    try {
        const TTrustedFile judged = TTrustedFile::Open(configFile, {});
        if (judged.Missing() || !judged.Trusted()) return owners;
        const TGIniFile config(configFile, judged.Fd());
        const std::string list = config.ReadString(kTrustSection, kTrustedOwnersKey, "");
        std::size_t at = 0;
        while (at <= list.size()) {
            std::size_t end = list.find(',', at);
            if (end == std::string::npos) end = list.size();
            const std::string name = STrim(std::string_view(list).substr(at, end - at));
            if (const std::optional<uid_t> uid = UserId(AnsiToUtf8(name))) owners.push_back(*uid);
            at = end + 1;
        }
    } catch (const SpoolgateError&) {
        // A Config.ini that cannot be read names nobody.
    }
    return owners;
}

TTrustedFile JudgeSettingsFile(const std::filesystem::path& iniFile, const std::filesystem::path& configFile) {
    // The user's own file (the usual case) needs no look at her Config.ini.
    TTrustedFile judged = TTrustedFile::Open(iniFile, {});
    if (judged.Trusted()) return judged;
    const std::vector<uid_t> owners = ReadTrustedOwners(configFile);
    return owners.empty() ? std::move(judged) : TTrustedFile::Open(iniFile, owners);
}

TTrustedFile OpenSettingsFile(const std::filesystem::path& iniFile, const std::filesystem::path& configFile) {
    TTrustedFile judged = JudgeSettingsFile(iniFile, configFile);
    if (!judged.Trusted()) throw UntrustedFileError(DistrustText(iniFile, judged, configFile), iniFile.string());
    return judged;
}

std::string DistrustText(const std::filesystem::path& iniFile, const TTrustedFile& judged,
                         const std::filesystem::path& configFile) {
    const TDistrust file = Distrust(judged);
    std::string text =
        Format(U("Soubor nastavení [%s] se nepoužívá, protože ho mohou měnit i jiní uživatelé: %s.").c_str(),
               Shown(iniFile.string()), file.Reasons);
    std::vector<std::string> mends = file.Commands;
    if (!file.Owners.empty()) {
        std::string names;
        for (const std::string& owner : file.Owners) names += (names.empty() ? "" : ", ") + Shown(owner);
        const std::string whom = file.Owners.size() == 1 ? U("uživateli") : U("uživatelům");
        std::optional<TTrustedFile> config;
        try {
            config = TTrustedFile::Open(configFile, {});
        } catch (const SpoolgateError&) {}
        if (config && !config->Missing() && !config->Trusted()) {
            // The Config.ini that would name them names nobody while others may change it: its line
            // is neither used nor read, and its mends come first.
            const TDistrust own = Distrust(*config);
            text += Format(U(" Váš soubor [%s], ve kterém jmenujete vlastníky, jimž důvěřujete, se nepoužívá, protože "
                             "ho mohou měnit i jiní uživatelé: %s.")
                               .c_str(),
                           Shown(configFile.string()), own.Reasons);
            mends.insert(mends.end(), own.Commands.begin(), own.Commands.end());
            mends.push_back(
                Format(U("pokud %s %s důvěřujete, uveďte %s v souboru [%s] v sekci [%s] v řádku %s").c_str(), whom,
                       names, file.Owners.size() == 1 ? "ho" : "je", Shown(configFile.string()),
                       std::string(kTrustSection), std::string(kTrustedOwnersKey)));
        } else {
            // The line as it must read with the owners named already.
            std::string line;
            try {
                if (config && !config->Missing())
                    line = TGIniFile(configFile, config->Fd()).ReadString(kTrustSection, kTrustedOwnersKey, "");
            } catch (const SpoolgateError&) {}
            for (const std::string& owner : file.Owners) line += (STrim(line).empty() ? "" : ",") + Shown(owner);
            mends.push_back(
                Format(U("pokud %s %s důvěřujete, doplňte do svého souboru [%s] do sekce [%s] řádek %s=%s").c_str(),
                       whom, names, Shown(configFile.string()), std::string(kTrustSection),
                       std::string(kTrustedOwnersKey), STrim(line)));
        }
    }
    std::string joined;
    for (const std::string& mend : mends) joined += (joined.empty() ? "" : "; ") + mend;
    return text + Format(U(" Náprava: %s.").c_str(), joined);
}

bool SaveMendsFile(const TTrustedFile& judged) {
    return std::any_of(judged.Faults().begin(), judged.Faults().end(),
                       [](const TTrustFault& f) { return f.Place == TPlace::File && f.Way != TWay::Owner; });
}

mode_t SafeMode(const TTrustedFile& judged) {
    const mode_t mode = judged.Stat().st_mode & 07777;
    return SaveMendsFile(judged) ? mode & ~static_cast<mode_t>(S_IWGRP | S_IWOTH) : mode;
}

}  // namespace sg
