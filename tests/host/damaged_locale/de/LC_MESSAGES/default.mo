This is no message catalogue: a text file under the catalogue name.
