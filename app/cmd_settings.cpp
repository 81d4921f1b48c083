// velmora settings --data-root DIR (list | get KEY | set KEY TEXT | set-int KEY N | delete KEY)
#include <iostream>

#include "Commands.h"
#include "HostCommon.h"
#include "engine/settings/StoredSettings.h"

namespace velmora::cli {
namespace {

// Opens the settings store under the data root and carries out one list, read, write or delete on
// it. Run prepares the folder first, then opens the store, then tests which subcommand was parsed.
// Reads go to standard output, and a missing key is reported on standard error with status 1.
// Refused writes and deletes share one helper that logs the error and gives the same status.
class SettingsCommand : public Command {
  public:
    CLI::App* Add(CLI::App& app) override {
        auto* sub = app.add_subcommand("settings", "Read and edit the stored settings");
        sub->add_option("--data-root", dataRoot_, "Data folder of the app");
        // One subcommand per call is what lets get, set, set-int and delete all bind the same key
        // field without overwriting each other.
        sub->require_subcommand(1);
        list_ = sub->add_subcommand("list", "List every entry");
        get_ = sub->add_subcommand("get", "Print one entry");
        get_->add_option("key", key_)->required();
        set_ = sub->add_subcommand("set", "Store a text entry");
        set_->add_option("key", key_)->required();
        set_->add_option("text", text_)->required();
        setInt_ = sub->add_subcommand("set-int", "Store an integer entry");
        setInt_->add_option("key", key_)->required();
        setInt_->add_option("value", number_)->required();
        delete_ = sub->add_subcommand("delete", "Delete an entry");
        delete_->add_option("key", key_)->required();
        return sub;
    }

    int Run() override {
        LogPrinter printer;
        const std::string root = ResolveDataRoot(dataRoot_);
        // The store's file lies inside this folder, so the folder is prepared before the store is
        // opened.
        if (auto prepared = PrepareDataRoot(root); !prepared) {
            std::cerr << "velmora: " << prepared.error() << "\n";
            return 1;
        }
        engine::SettingsStore store(root + "/" + engine::SettingsStore::kFileName);
        if (!store.ok()) return 1;
        if (list_->parsed()) {
            // The listing shows the type as well: an integer 5 prints as 5 (int), and the text 5
            // prints in quotes.
            for (auto& e : store.List())
                std::cout << e.key << " = " << Show(e) << "\n";
            return 0;
        }
        if (get_->parsed()) {
            auto e = store.Get(key_);
            if (!e) {
                std::cerr << "velmora: no stored setting named " << key_ << "\n";
                return 1;
            }
            // Only the bare value is printed, so an integer 5 and the text 5 look the same here.
            std::cout << (e->isInt ? std::to_string(e->intValue) : e->textValue) << "\n";
            return 0;
        }
        // A write the store refuses is logged as the app logs it, and the exit status says it.
        if (set_->parsed()) return Written(store.SetString(key_, text_));
        if (setInt_->parsed()) return Written(store.SetInt(key_, number_));
        if (delete_->parsed()) {
            // The result has two layers: the outer one says whether the store could carry out the
            // delete, the inner bool whether there was an entry to remove. The outer one must be
            // tested first, as the bool exists only on success.
            auto deleted = store.Delete(key_);
            if (!deleted) return Written(deleted.failure());
            if (!*deleted) {
                std::cerr << "velmora: no stored setting named " << key_ << "\n";
                return 1;
            }
            return 0;
        }
        // Reached only if none of the five subcommands was parsed, which the requirement set in
        // Add rules out.
        return 2;
    }

  private:
    // Turns a store result into an exit status, 0 or 1, and logs the error on failure.
    static int Written(const engine::Result<void>& written) {
        if (written) return 0;
        engine::Log::Error(written.error());
        return 1;
    }
    static std::string Show(const engine::SettingEntry& e) {
        return e.isInt ? std::to_string(e.intValue) + " (int)" : "\"" + e.textValue + "\"";
    }

    std::string dataRoot_, key_, text_;
    long long number_ = 0;
    CLI::App *list_ = nullptr, *get_ = nullptr, *set_ = nullptr, *setInt_ = nullptr,
             *delete_ = nullptr;
};

// The class is in an unnamed namespace, so this object is what makes the command known outside
// this source file.
RegisterCommand<SettingsCommand> registered;

}  // namespace
}  // namespace velmora::cli
