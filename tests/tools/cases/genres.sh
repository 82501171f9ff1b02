tagdeck genres
