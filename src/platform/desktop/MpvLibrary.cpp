// libmpv's API, opened on the first call (LazyLibrary): a process that never plays a video in a
// window (every headless run and test) does not load libmpv and the two hundred libraries it brings.
// Every function of its headers is here, so that the player uses libmpv as if it were linked.
#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include "platform/core/LazyLibrary.h"

namespace {
// The one library object behind all the functions below. As a static inside a function it is
// constructed on the first call rather than at program start, and the language guarantees that
// this happens once even when several threads call at the same moment, which matters because the
// player calls libmpv from its render thread as well as the main one. The library name comes from
// the build as a macro, so it must be defined for this file to compile. The unnamed namespace
// keeps the helper out of the way of other files' names.
platform::LazyLibrary& Mpv() {
  static platform::LazyLibrary lLibrary(MT_MPV_SONAME);
  return lLibrary;
}
}  // namespace

// Fills in the library, so that a row gives just the result type, name, parameters, arguments and
// failure value. Parameters and arguments carry their own parentheses, which keep their commas
// inside one macro argument, and must list the same names in the same order. The failure value has
// to suit the callers' checks: MPV_ERROR_GENERIC is negative, so tests for an error below 0 catch
// it, and a null from mpv_create makes the MpvPlayer constructor stop and IsAvailable() return
// false. Rows without a result use void(), an expression of type void that fits where a value
// would stand.
#define MT_MPV_FUNCTION(aResult, aName, aParameters, aArguments, aFailure) \
  MT_LAZY_FUNCTION(Mpv(), aResult, aName, aParameters, aArguments, aFailure)

// clang-format off
MT_MPV_FUNCTION(unsigned long, mpv_client_api_version, (void), (), 0)
MT_MPV_FUNCTION(const char *, mpv_error_string, (int error), (error), "libmpv is not available")
MT_MPV_FUNCTION(void, mpv_free, (void *data), (data), void())
MT_MPV_FUNCTION(const char *, mpv_client_name, (mpv_handle *ctx), (ctx), nullptr)
MT_MPV_FUNCTION(int64_t, mpv_client_id, (mpv_handle *ctx), (ctx), 0)
MT_MPV_FUNCTION(mpv_handle *, mpv_create, (void), (), nullptr)
MT_MPV_FUNCTION(int, mpv_initialize, (mpv_handle *ctx), (ctx), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(void, mpv_destroy, (mpv_handle *ctx), (ctx), void())
MT_MPV_FUNCTION(void, mpv_terminate_destroy, (mpv_handle *ctx), (ctx), void())
MT_MPV_FUNCTION(mpv_handle *, mpv_create_client, (mpv_handle *ctx, const char *name), (ctx, name), nullptr)
MT_MPV_FUNCTION(mpv_handle *, mpv_create_weak_client, (mpv_handle *ctx, const char *name), (ctx, name), nullptr)
MT_MPV_FUNCTION(int, mpv_load_config_file, (mpv_handle *ctx, const char *filename), (ctx, filename), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int64_t, mpv_get_time_us, (mpv_handle *ctx), (ctx), 0)
MT_MPV_FUNCTION(void, mpv_free_node_contents, (mpv_node *node), (node), void())
MT_MPV_FUNCTION(int, mpv_set_option, (mpv_handle *ctx, const char *name, mpv_format format, void *data), (ctx, name, format, data), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_set_option_string, (mpv_handle *ctx, const char *name, const char *data), (ctx, name, data), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_command, (mpv_handle *ctx, const char **args), (ctx, args), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_command_node, (mpv_handle *ctx, mpv_node *args, mpv_node *result), (ctx, args, result), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_command_ret, (mpv_handle *ctx, const char **args, mpv_node *result), (ctx, args, result), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_command_string, (mpv_handle *ctx, const char *args), (ctx, args), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_command_async, (mpv_handle *ctx, uint64_t reply_userdata, const char **args), (ctx, reply_userdata, args), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_command_node_async, (mpv_handle *ctx, uint64_t reply_userdata, mpv_node *args), (ctx, reply_userdata, args), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(void, mpv_abort_async_command, (mpv_handle *ctx, uint64_t reply_userdata), (ctx, reply_userdata), void())
MT_MPV_FUNCTION(int, mpv_set_property, (mpv_handle *ctx, const char *name, mpv_format format, void *data), (ctx, name, format, data), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_set_property_string, (mpv_handle *ctx, const char *name, const char *data), (ctx, name, data), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_set_property_async, (mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data), (ctx, reply_userdata, name, format, data), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_get_property, (mpv_handle *ctx, const char *name, mpv_format format, void *data), (ctx, name, format, data), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(char *, mpv_get_property_string, (mpv_handle *ctx, const char *name), (ctx, name), nullptr)
MT_MPV_FUNCTION(char *, mpv_get_property_osd_string, (mpv_handle *ctx, const char *name), (ctx, name), nullptr)
MT_MPV_FUNCTION(int, mpv_get_property_async, (mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format), (ctx, reply_userdata, name, format), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_observe_property, (mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format), (mpv, reply_userdata, name, format), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_unobserve_property, (mpv_handle *mpv, uint64_t registered_reply_userdata), (mpv, registered_reply_userdata), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(const char *, mpv_event_name, (mpv_event_id event), (event), nullptr)
MT_MPV_FUNCTION(int, mpv_event_to_node, (mpv_node *dst, mpv_event *src), (dst, src), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_request_event, (mpv_handle *ctx, mpv_event_id event, int enable), (ctx, event, enable), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_request_log_messages, (mpv_handle *ctx, const char *min_level), (ctx, min_level), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(mpv_event *, mpv_wait_event, (mpv_handle *ctx, double timeout), (ctx, timeout), nullptr)
MT_MPV_FUNCTION(void, mpv_wakeup, (mpv_handle *ctx), (ctx), void())
MT_MPV_FUNCTION(void, mpv_set_wakeup_callback, (mpv_handle *ctx, void (*cb)(void *d), void *d), (ctx, cb, d), void())
MT_MPV_FUNCTION(void, mpv_wait_async_requests, (mpv_handle *ctx), (ctx), void())
MT_MPV_FUNCTION(int, mpv_hook_add, (mpv_handle *ctx, uint64_t reply_userdata, const char *name, int priority), (ctx, reply_userdata, name, priority), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_hook_continue, (mpv_handle *ctx, uint64_t id), (ctx, id), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_get_wakeup_pipe, (mpv_handle *ctx), (ctx), -1)
MT_MPV_FUNCTION(int, mpv_render_context_create, (mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params), (res, mpv, params), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_render_context_set_parameter, (mpv_render_context *ctx, mpv_render_param param), (ctx, param), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(int, mpv_render_context_get_info, (mpv_render_context *ctx, mpv_render_param param), (ctx, param), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(void, mpv_render_context_set_update_callback, (mpv_render_context *ctx, mpv_render_update_fn callback, void *callback_ctx), (ctx, callback, callback_ctx), void())
MT_MPV_FUNCTION(uint64_t, mpv_render_context_update, (mpv_render_context *ctx), (ctx), 0)
MT_MPV_FUNCTION(int, mpv_render_context_render, (mpv_render_context *ctx, mpv_render_param *params), (ctx, params), MPV_ERROR_GENERIC)
MT_MPV_FUNCTION(void, mpv_render_context_report_swap, (mpv_render_context *ctx), (ctx), void())
MT_MPV_FUNCTION(void, mpv_render_context_free, (mpv_render_context *ctx), (ctx), void())
MT_MPV_FUNCTION(int, mpv_stream_cb_add_ro, (mpv_handle *ctx, const char *protocol, void *user_data, mpv_stream_cb_open_ro_fn open_fn), (ctx, protocol, user_data, open_fn), MPV_ERROR_GENERIC)
// clang-format on
