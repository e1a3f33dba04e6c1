  __________________________________________________________________________  
                                                                              
                                                                              
                                                                              
     .  :  |  :  .  :    .  :  |  :  .  :    .  :  |  :  .  :    .  :  |      
                                                                              
    ::   ::  :::::::  ::       ::   ::   :::::   ::::::     :::    ::   ::    
                                                                              
    ::   ::  ::       ::       ::: :::  ::   ::  ::   ::   :: ::   :::  ::    
                                                                              
    ::   ::  :::::    ::       :: : ::  ::   ::  ::::::   ::   ::  :: : ::    
                                                                              
    .:: ::.  ::       ::       ::   ::  ::   ::  :: ::    :::::::  ::  :::    
                                                                              
      :::    ::       ::       ::   ::  ::   ::  ::  ::   ::   ::  ::   ::    
                                                                              
       :     :::::::  :::::::  ::   ::   :::::   ::   ::  ::   ::  ::   ::    
                                                                              
       .     .......  .......  ..   ..   .....   ..   ..  ..   ..  ..   ..    
                                                                              
  __________________________________________________________________________  
                                                                              
                                                                              
   __        __        __        __        __        __        __        __   
                                                                              
__/  \______/  \______/  \______/  \______/  \______/  \______/  \______/  \__
                                                                              
       __________________________________________________________________     
                                                                              
           v e l m o r a n   s y l p h a d e  a p p - f i l e                 
      \__________________________________________________________________/    
                                                                              
                                                                              
   ,---------------,                                                          
 ,-´ General Info  ´---------------------------------------------------------,
 |                                                                           |
 `---------------------------------------------------------------------------´
                                                                              
    What is your nickname ?
     - Zephyr

    In which country do you live ?
     - Finland

    What languages do you speak ?
     - Finnish, English

    What is your e-mail address ?
     - zephyr@example.example

    Where did you first hear about us ? 
     - at a demo party

    You wanna apply as..
     - musician

    How long have you done arts / music / whatever ?
     - since 1998

    How many art did you produce per month ?!
     - three tunes

    Your favorite drawing or sound program.
     - a tracker

    You are best at ?
     - bass lines and pads

    You wanna add something ?
     - I make tracker music.
       Here are two of my tunes.
                                                                              
                    ,----------------------------------------------------,    
 
 |                 `----------------------------------------------------´    |
 |                                                                           |
 |  Along with this application file, please include samples of your work,   |
 |  if you are a coder, artist, or musician.                                 |
 |                                                                           |
 |  E-Mail this application file to apply@velmoran-sylphade.example          |
 |  (All files archived in the *ZIP format)                                  |
 |                                                                           |
 `---------------------------------------------------------------------------´
