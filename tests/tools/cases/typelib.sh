tagdeck typelib
