/*
 * Switches the panel of a KMS/DRM SDL window on or off through each connected connector's DPMS
 * property. SetDrmDisplayPower loads SDL's window-system query and libdrm on first use. It asks
 * SDL for the window's DRM descriptor and sets DPMS on every connected connector that has that
 * property, with DpmsProperty finding the property's id. Windows on any other window system, or a
 * failure to load either library, leave the display untouched.
 */
#include "platform/sdl/display_power_drm.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <xf86drmMode.h>

#include <cstring>

#include "platform/system_library.h"

namespace {

// libdrm, and SDL's window-system query (its header is kept to this file), loaded on first use.
#define DRM_FUNCTIONS(X)         \
  X(drmModeConnectorSetProperty) \
  X(drmModeFreeConnector)        \
  X(drmModeFreeObjectProperties) \
  X(drmModeFreeProperty)         \
  X(drmModeFreeResources)        \
  X(drmModeGetConnector)         \
  X(drmModeGetProperty)          \
  X(drmModeGetResources)         \
  X(drmModeObjectGetProperties)

#define WINDOW_SYSTEM_FUNCTIONS(X) X(SDL_GetWindowWMInfo)

struct DrmFunctions {
  WINDOW_SYSTEM_FUNCTIONS(SYSTEM_FUNCTION_SLOT)
  DRM_FUNCTIONS(SYSTEM_FUNCTION_SLOT)
} drm;

// SDL is opened here a second time just for this one function, filling the `drm` table rather than
// `sdl`.
SYSTEM_LIBRARY_LOADER(LoadWindowSystemQuery, "libSDL2-2.0.so.0", drm, WINDOW_SYSTEM_FUNCTIONS)
SYSTEM_LIBRARY_LOADER(LoadDrm, "libdrm.so.2", drm, DRM_FUNCTIONS)

// The id of the connector's "DPMS" property, 0 when it has none.
uint32_t DpmsProperty(int descriptor, uint32_t connector) {
  drmModeObjectProperties* properties =
      drm.drmModeObjectGetProperties(descriptor, connector, DRM_MODE_OBJECT_CONNECTOR);
  if (!properties) return 0;
  uint32_t found = 0;
  // The loop stops at the first property named "DPMS".
  for (uint32_t index = 0; index < properties->count_props && !found; ++index) {
    drmModePropertyRes* property = drm.drmModeGetProperty(descriptor, properties->props[index]);
    if (property && std::strcmp(property->name, "DPMS") == 0) found = property->prop_id;
    drm.drmModeFreeProperty(property);
  }
  drm.drmModeFreeObjectProperties(properties);
  return found;
}

}  // namespace

void SetDrmDisplayPower(SDL_Window* window, bool on) {
  if (!LoadWindowSystemQuery() || !LoadDrm()) return;
  SDL_SysWMinfo info;
  // The version must be filled in before SDL_GetWindowWMInfo will answer.
  SDL_VERSION(&info.version);
  if (!drm.SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_KMSDRM) return;
  const int drmDescriptor = info.info.kmsdrm.drm_fd;
  drmModeRes* resources = drm.drmModeGetResources(drmDescriptor);
  if (!resources) return;
  for (int index = 0; index < resources->count_connectors; ++index) {
    const uint32_t connector = resources->connectors[index];
    drmModeConnector* state = drm.drmModeGetConnector(drmDescriptor, connector);
    // A connector whose state cannot be read counts as disconnected.
    const bool connected = state && state->connection == DRM_MODE_CONNECTED;
    drm.drmModeFreeConnector(state);
    if (!connected) continue;
    // Connectors without a DPMS property are skipped.
    if (const uint32_t dpms = DpmsProperty(drmDescriptor, connector))
      drm.drmModeConnectorSetProperty(drmDescriptor, connector, dpms,
                                      on ? DRM_MODE_DPMS_ON : DRM_MODE_DPMS_OFF);
  }
  drm.drmModeFreeResources(resources);
}
