#include "render_engine/app/client_app/client_app.h"

#include <utility>

namespace zo {

ClientApp client_app_new(std::string realm_address) {
    ClientApp app;
    app.realm_address = std::move(realm_address);
    return app;
}

}  // namespace zo
