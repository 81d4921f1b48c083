#pragma once
// Every stored-settings key the app uses, with its type. An absent key reads as 0 (int) or
// empty text (string); existence is a separate test. docs/settings-keys.md tables writers,
// readers and values.
namespace velmora::keys {

inline constexpr char LastServer[] = "LastServer";            // int: 1 production, else development
inline constexpr char GUID[] = "GUID";                        // string: device identifier
inline constexpr char auth_token[] = "auth_token";            // string
inline constexpr char brand_id[] = "brand_id";                // string: present = white-label mode
inline constexpr char brand_name[] = "brand_name";            // string
inline constexpr char login_name[] = "login_name";            // string
inline constexpr char login_email[] = "login_email";          // string
inline constexpr char HideLogin[] = "HideLogin";              // int: 1 once the login was passed
inline constexpr char LastError[] = "LastError";              // string
inline constexpr char push_service_id[] = "push_service_id";  // string
// int: 1 allowed, -1 denied, 0 not yet asked
inline constexpr char push_notification_permission[] = "push_notification_permission";
inline constexpr char push_notification_subbed[] = "push_notification_subbed";  // int
inline constexpr char LastChannel[] = "LastChannel";                            // string
inline constexpr char LastHeaderURL[] = "LastHeaderURL";                        // string
inline constexpr char LastChannel_Color1[] = "LastChannel_Color1";  // string: "menuBgColor"
inline constexpr char LastChannel_Color2[] = "LastChannel_Color2";  // string: "menuTxtColor"
inline constexpr char LastChannel_Color3[] = "LastChannel_Color3";  // "menuBgColorActive"
inline constexpr char LastChannel_Color4[] = "LastChannel_Color4";  // "menuTxtColorActive"
inline constexpr char LastChannelId[] = "LastChannelId";  // string: channel id or "favorites"
inline constexpr char NextAction[] = "NextAction";        // string
inline constexpr char CodeToLoad[] = "CodeToLoad";        // string
inline constexpr char Staging_NextScene[] = "Staging_NextScene";  // int: 0, 1, 2
inline constexpr char HasSeenTutorial1[] = "HasSeenTutorial1";    // int: present = seen
inline constexpr char ARInstructions[] = "ARInstructions";        // int: present = shown
inline constexpr char AppIntroduction[] = "AppIntroduction";      // int
inline constexpr char return_url[] = "return_url";                // string
inline constexpr char LastPluginIP[] = "LastPluginIP";            // string
inline constexpr char LastMenuJSON[] = "LastMenuJSON";            // obsolete, deleted on start

}  // namespace velmora::keys
