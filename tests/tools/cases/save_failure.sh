# A save that cannot write reports sError 10 and its reason on standard error, and status 1.
tagdeck save missing.mp3 TAGv2Title=x; status
ls
