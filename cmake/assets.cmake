# Builds the app's assets folder (${PLIMO_ASSETS_DIR}) from assets/ with the generators in tools/.
add_custom_target(assets)
